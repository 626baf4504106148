#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Makes the faces the browser build carries, smaller than the faces they
come from and drawing exactly what those would.

Qt for WebAssembly draws without hinting (FreeType's NO_HINTING), so the
hinting programs and tables go. Liberation Sans, the window's face, keeps
every character it has. DejaVu Sans and DejaVu Sans Mono, which draw only
the characters that no face before them in the fallback order has, keep only
those: DejaVu Sans what Liberation Sans lacks, DejaVu Sans Mono what both
lack.

Liberation Sans's licence (SIL Open Font License 1.1, with Reserved Font
Name Liberation) lets a changed copy carry that name only with the holder's
leave, so the cut copy is named Bandpass Sans; the program asks for it by
that name. Bitstream Vera's licence, under which DejaVu is, bars "Bitstream"
and "Vera" from a changed copy's name, and DejaVu's have neither.

Usage: subset_fonts.py OUT_DIR LIBERATION_REGULAR LIBERATION_BOLD DEJAVU_SANS DEJAVU_SANS_MONO
Writes OUT_DIR/BandpassSans-Regular.ttf, BandpassSans-Bold.ttf,
DejaVuSans.ttf and DejaVuSansMono.ttf.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def characters(path):
    return set(TTFont(path).getBestCmap())


# The cut copy of Liberation Sans: its family, and the style each file says.
RENAMED_FAMILY = 'Bandpass Sans'


def rename(font, family):
    names = font['name']
    style = names.getDebugName(2)  # "Regular", "Bold"
    postscript = family.replace(' ', '') + '-' + style.replace(' ', '')
    full = family if style == 'Regular' else family + ' ' + style
    for record in list(names.names):
        if record.nameID in (16, 17, 18, 21, 22):  # typographic and WWS names, if any
            names.removeNames(nameID=record.nameID)
    for name_id, text in ((1, family), (3, postscript), (4, full), (6, postscript)):
        names.removeNames(nameID=name_id)
        names.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English
        names.setName(text, name_id, 1, 0, 0)  # Macintosh, Roman, English
    names.setName('Cut from Liberation Sans to what the bandpass page draws, and renamed as its licence asks.',
                  10, 3, 1, 0x409)


def write_subset(source, keep, target, family=None):
    options = subset.Options()
    options.hinting = False
    options.layout_features = ['*']  # shaping (Arabic, marks, kerning) as before
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.drop_tables += ['FFTM', 'PCLT']  # tables the subsetter cannot cut; nothing reads them
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(keep))
    subsetter.subset(font)
    if family:
        rename(font, family)
    # Written next to the target and renamed, so that a build stopped midway
    # leaves no half-written face for the next one to take as done.
    partial = target + '.partial'
    font.save(partial)
    os.replace(partial, target)


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    out_dir, regular, bold, dejavu, mono = argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    liberation = characters(regular)
    if characters(bold) != liberation:
        sys.stderr.write('subset_fonts: Liberation Sans Bold and Regular have different characters\n')
        return 1
    dejavu_rest = characters(dejavu) - liberation
    mono_rest = characters(mono) - liberation - characters(dejavu)
    write_subset(regular, liberation, os.path.join(out_dir, 'BandpassSans-Regular.ttf'), RENAMED_FAMILY)
    write_subset(bold, liberation, os.path.join(out_dir, 'BandpassSans-Bold.ttf'), RENAMED_FAMILY)
    write_subset(dejavu, dejavu_rest, os.path.join(out_dir, 'DejaVuSans.ttf'))
    write_subset(mono, mono_rest, os.path.join(out_dir, 'DejaVuSansMono.ttf'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
