// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/drawing_list.h"

#include <cstring>
#include <iterator>

namespace bandpass {
namespace {

// The same bits (std::bit_cast is missing from the browser build's library).
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two geometries match only when width and height are equal and pixelsPerTwip has the same bits.
bool SameGeometry(const PlotGeometry& a, const PlotGeometry& b) {
  return a.width == b.width && a.height == b.height && SameBits(a.pixelsPerTwip, b.pixelsPerTwip);
}

bool SameDesign(const FilterDesign& a, const FilterDesign& b) {
  const FilterInputs& x = a.inputs;
  const FilterInputs& y = b.inputs;
  const ComponentValues& p = a.components;
  const ComponentValues& q = b.components;
  return SameBits(x.f1, y.f1) && SameBits(x.f2, y.f2) && SameBits(x.r, y.r) && SameBits(x.fMax, y.fMax) &&
         SameBits(x.step, y.step) && a.filterType == b.filterType && SameBits(a.effectiveR, b.effectiveR) &&
         SameBits(p.l1, q.l1) && SameBits(p.c1, q.c1) && SameBits(p.l2, q.l2) && SameBits(p.c2, q.c2);
}

}  // namespace

// A grid matches any grid at the same geometry; its design and curve are not compared.
bool SameItem(const PlotItem& a, const PlotItem& b) {
  if (a.kind != b.kind || !SameGeometry(a.geometry, b.geometry)) return false;
  return a.kind == PlotItem::Kind::kGrid || (a.curve == b.curve && SameDesign(a.design, b.design));
}

void DrawingList::Append(const PlotItem& item) {
  std::optional<CurveSummary> summary = item.summary;
  // The loop steps i only when nothing is erased, since erasing moves the next item down into
  // place i.
  for (std::size_t i = 0; i < items_.size();) {
    // The sweep partly drawn at next_ is never dropped, so it goes on from its step.
    const bool partlyDrawn = i == next_ && partial_.has_value();
    if (!partlyDrawn && SameItem(items_[i], item)) {
      // When several copies are dropped, the latest one that has a summary supplies it.
      if (items_[i].summary) summary = items_[i].summary;
      items_.erase(std::next(items_.begin(), static_cast<std::ptrdiff_t>(i)));
      // Dropping a drawn item before next_ shifts the waiting ones down: with next_ = 2 and a copy
      // at 1 dropped, next_ becomes 1 and still names the same item.
      if (i < next_) --next_;
    } else {
      ++i;
    }
  }
  items_.push_back(item);
  items_.back().summary = summary;
  // Cleared so that this copy counts in CurvesEnded once it is drawn to its end.
  items_.back().ended = false;
  ++summariesVersion_;
}

void DrawingList::Clear() {
  items_.clear();
  ++summariesVersion_;
  next_ = 0;
  partial_.reset();
}

// Items and their summaries stay, so SummariesVersion does not change.
void DrawingList::Rewind() {
  partial_.reset();
  next_ = 0;
}

std::vector<CurveSummary> DrawingList::Summaries() const {
  std::vector<CurveSummary> summaries;
  for (const PlotItem& item : items_) {
    if (item.summary) summaries.push_back(*item.summary);
  }
  return summaries;
}

bool DrawingList::DrawSome(PlotSurfaceWithGeometry& surface, std::uint64_t steps) {
  while (next_ < items_.size()) {
    const PlotItem& next = items_[next_];
    surface.DrawAt(next.geometry);
    if (next.kind == PlotItem::Kind::kGrid) {
      DrawGrid(surface);
      ++next_;
      continue;
    }
    if (!partial_) partial_.emplace(next.design, next.curve);
    // Continue returns false when the step budget runs out; partial_ is kept so the next call
    // resumes it.
    if (!partial_->Continue(surface, steps)) return false;
    PlotItem& ended = items_[next_];
    ended.summary = partial_->Summary();
    ++summariesVersion_;
    // A sweep drawn again after a rewind is not counted again.
    if (!ended.ended) {
      ended.ended = true;
      ++curvesEnded_;
      lastCurveEnded_ = *ended.summary;
    }
    partial_.reset();
    ++next_;
    // Returns after each ended sweep, so one call ends at most one sweep.
    return next_ == items_.size();
  }
  return true;
}

}  // namespace bandpass
