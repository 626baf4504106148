; SPDX-FileCopyrightText: 2026 The bandpass developers
;
; SPDX-License-Identifier: GPL-3.0-or-later

; The Windows setup program. The build passes in:
;   VERSION   the program's version (project() in CMakeLists.txt)
;   EXE       the path of bandpass.exe
;   LICENSE   the path of the GPL's text (COPYING.txt, shown on the licence page)
;   LICENCES  the folder of licence texts and notices installed as licences\
;   REMOVE_LICENCES  an include defining the macro RemoveLicences, which
;             deletes those texts by name and then the folder if empty
;   ICON      the path of the program's icon
;   OUTFILE   the path of the setup program to write
;
; It installs for the current user by default, with the user's own rights
; (the setup's manifest says asInvoker, so Windows asks no administrator),
; into %LOCALAPPDATA%\Programs\bandpass. Installing for all users, into
; Program Files, is offered on the third page and by /AllUsers; only then
; does the setup start itself again with "runas", which makes Windows ask for
; an administrator (UAC). NSIS's own MultiUser.nsh cannot do this: it offers
; the all-users choice only to a setup that is elevated from the start
; (MULTIUSER_EXECUTIONLEVEL Highest or Admin), and Debian's NSIS has no UAC
; plug-in, so the restart is written here with ExecShellWait.
;
; Command line: /S silent, /AllUsers or /CurrentUser, /D=FOLDER (last).
; /Elevated and /ModeChosen are the setup's own, for its restart.
; An earlier install is upgraded in place: the setup takes its mode and
; folder from the "Apps & features" entry it finds. The uninstaller finds the
; mode from that entry too, or takes /AllUsers or /CurrentUser.

Unicode true
; A 64-bit setup: the default 32-bit one runs under WOW64 and, under Wine at
; least, installs nothing while still ending successfully.
Target amd64-unicode
SetCompressor /SOLID lzma
; The manifest's requestedExecutionLevel: asInvoker.
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "bandpass"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 The bandpass developers, GPL-3.0-or-later"

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${REMOVE_LICENCES}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bandpass.exe"

Var AllUsers        ; 1: for all users (HKLM, Program Files), 0: for this user
Var Elevated        ; 1: started again by the setup itself to be elevated
Var ResultFile      ; elevated: where to write "0" once the work is done
Var ModeChosen      ; 1: ... after the user chose all users on the mode page
Var ForMeButton
Var ForAllButton

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"

LangString WriteFailed ${LANG_ENGLISH} "${PRODUCT} could not be installed into $INSTDIR: its files could not be written there."
LangString WriteFailed ${LANG_ITALIAN} "Non è stato possibile installare ${PRODUCT} in $INSTDIR: i suoi file non vi si possono scrivere."
LangString ModeTitle ${LANG_ENGLISH} "Choose Users"
LangString ModeTitle ${LANG_ITALIAN} "Scelta utenti"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose for which users to install ${PRODUCT}."
LangString ModeSubtitle ${LANG_ITALIAN} "Scegli per quali utenti installare ${PRODUCT}."
LangString ModeForMe ${LANG_ENGLISH} "Only for &me (no administrator rights needed)"
LangString ModeForMe ${LANG_ITALIAN} "Solo per &me (non servono diritti di amministratore)"
LangString ModeForAll ${LANG_ENGLISH} "For &anyone who uses this computer (asks for an administrator)"
LangString ModeForAll ${LANG_ITALIAN} "Per &tutti gli utenti di questo computer (chiede un amministratore)"
LangString NoAdmin ${LANG_ENGLISH} "Installing or removing ${PRODUCT} for all users needs administrator rights, which were not given."
LangString NoAdmin ${LANG_ITALIAN} "Installare o rimuovere ${PRODUCT} per tutti gli utenti richiede i diritti di amministratore, che non sono stati concessi."

; --- the mode: for this user or for all users ---------------------------------

; Sets $AllUsers to $0 (0 or 1): the shell folders and SHCTX (HKCU or HKLM)
; follow, and $INSTDIR becomes the earlier install's folder of that mode or the
; mode's default folder, unless a folder was given with /D=. The directory
; page comes after the mode page and shows what this chose.
!macro SetMode un
Function ${un}SetMode
  StrCpy $AllUsers $0
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SetMode ""
!insertmacro SetMode "un."

Var ChosenFolder    ; 1: the folder came from /D=

Function SetModeAndFolder
  Call SetMode
  ${If} $ChosenFolder = 1
    Return
  ${EndIf}
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    StrCpy $INSTDIR $1
  ${ElseIf} $AllUsers = 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    ; %LOCALAPPDATA%\Programs, where Windows puts programs of one user.
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

; $0: "1" when this process has administrator rights. Under UAC, a setup
; that an administrator starts normally has not (UserInfo reports "User");
; an elevated one has ("Admin").
; BANDPASS_SETUP_TEST_AS_USER=1 makes the first process take itself for a
; standard user, so that the tests under Wine (which has no UAC) go through
; the restart too.
!macro IsAdmin un
Function ${un}IsAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  ReadEnvStr $1 BANDPASS_SETUP_TEST_AS_USER
  ${If} $1 == "1"
  ${AndIf} $Elevated != 1
    StrCpy $0 0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro IsAdmin ""
!insertmacro IsAdmin "un."

; Starts this program again with "runas", which elevates it (Windows asks for
; an administrator's consent or password), with /AllUsers /Elevated, $3 and
; $2 appended; waits for it and ends with its outcome: exit code 0 when it
; did the work, 2 when it failed or ended before it could tell. ExecShellWait
; does not hand the elevated setup's exit code on, so the elevated setup
; writes "0" into a file this one names (/ResultFile=) once it has done the
; work. Returns only when the elevated setup could not be started (the user
; refused, or no one could give administrator rights), having said so, with
; exit code 740 (ERROR_ELEVATION_REQUIRED) set.
!macro Elevate un
Function ${un}Elevate
  GetTempFileName $4
  StrCpy $1 '/AllUsers /Elevated /ResultFile="$4"'
  IfSilent 0 +2
    StrCpy $1 "/S $1"
  ${If} $3 != ""
    StrCpy $1 "$1 $3"
  ${EndIf}
  ${If} $2 != ""
    StrCpy $1 "$1 $2"
  ${EndIf}
  HideWindow
  ; ExecShellWait starts the program in $OUTDIR, which would keep the
  ; uninstaller from removing the install folder.
  SetOutPath "$TEMP"
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" "$1"
  ${IfNot} ${Errors}
    StrCpy $5 ""
    ClearErrors
    FileOpen $6 $4 r
    ${IfNot} ${Errors}
      FileRead $6 $5
      FileClose $6
    ${EndIf}
    Delete $4
    ${If} $5 == "0"
      SetErrorLevel 0
    ${Else}
      SetErrorLevel 2
    ${EndIf}
    Quit
  ${EndIf}
  Delete $4
  MessageBox MB_ICONSTOP "$(NoAdmin)" /SD IDOK
  SetErrorLevel 740
FunctionEnd
!macroend
!insertmacro Elevate ""
!insertmacro Elevate "un."

; $ResultFile from the command line, in .onInit and un.onInit.
!macro ReadResultFile
  StrCpy $ResultFile ""
  ClearErrors
  ${GetOptions} $R0 "/ResultFile=" $R1
  ${IfNot} ${Errors}
    StrCpy $ResultFile $R1
  ${EndIf}
!macroend
; Tells the setup that elevated this one that the work is done.
!macro WriteResult
  ${If} $ResultFile != ""
    FileOpen $9 $ResultFile w
    FileWrite $9 "0"
    FileClose $9
  ${EndIf}
!macroend
Function .onInstSuccess
  !insertmacro WriteResult
FunctionEnd
Function un.onUninstSuccess
  !insertmacro WriteResult
FunctionEnd

Function .onInit
  StrCpy $ChosenFolder 0
  ${If} $INSTDIR != ""
    StrCpy $ChosenFolder 1  ; /D=
  ${EndIf}
  ${GetParameters} $R0
  StrCpy $Elevated 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $R1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  !insertmacro ReadResultFile
  StrCpy $ModeChosen 0
  ClearErrors
  ${GetOptions} $R0 "/ModeChosen" $R1
  ${IfNot} ${Errors}
    StrCpy $ModeChosen 1
  ${EndIf}
  ; The mode: as asked, else that of an earlier install (this user's first),
  ; else for this user. $R3 is "asked" when that is to be had at once.
  StrCpy $R2 ""
  StrCpy $R3 ""
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $R2 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $R2 0
  ${EndIf}
  ${If} $R2 == ""
    StrCpy $R2 0
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == ""
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $1 != ""
        StrCpy $R2 1
        ; Silent: that install is upgraded, which needs an administrator.
        ; With the pages, the mode page offers it.
        IfSilent 0 +2
          StrCpy $R3 "asked"
      ${EndIf}
    ${EndIf}
  ${Else}
    StrCpy $R3 "asked"
  ${EndIf}
  StrCpy $0 $R2
  Call SetModeAndFolder
  ; Asked for all users (or a silent upgrade of an all-users install) without
  ; administrator rights: start again elevated.
  ${If} $AllUsers = 1
  ${AndIf} $R3 == "asked"
  ${AndIf} $Elevated != 1
    Call IsAdmin
    ${If} $0 != 1
      StrCpy $2 ""
      ${If} $ChosenFolder = 1
        StrCpy $2 "/D=$INSTDIR"
      ${EndIf}
      StrCpy $3 ""
      Call Elevate
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The welcome and licence pages were seen by the process that elevated this
; one from its mode page.
Function SkipWhenElevated
  ${If} $ModeChosen = 1
    Abort
  ${EndIf}
FunctionEnd

; An elevated setup installs for all users and offers nothing else: the
; administrator who elevated it may be another user than the one who
; started it.
Function ModePage
  ${If} $Elevated = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 20u 100% 14u "$(ModeForMe)"
  Pop $ForMeButton
  ${NSD_AddStyle} $ForMeButton ${WS_GROUP}
  ${NSD_CreateRadioButton} 0 40u 100% 14u "$(ModeForAll)"
  Pop $ForAllButton
  ${If} $AllUsers = 1
    ${NSD_Check} $ForAllButton
  ${Else}
    ${NSD_Check} $ForMeButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ForAllButton $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Call SetModeAndFolder
  ${If} $AllUsers = 1
    Call IsAdmin
    ${If} $0 != 1
      StrCpy $2 ""
      StrCpy $3 "/ModeChosen"
      Call Elevate
      ; Refused: back to the choice.
      SetErrorLevel 0
      ShowWindow $HWNDPARENT ${SW_SHOW}
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

; An elevated setup would start the program elevated, and maybe as another
; user: no "Run bandpass" then.
Function FinishPageShow
  ${If} $Elevated = 1
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Section "bandpass"
  ; A file that cannot be written is skipped in a silent install, which
  ; would then report success: any such error fails the install instead.
  ClearErrors
  SetOutPath "$INSTDIR"
  ; An upgrade in place: the licence texts are written anew. Files of an
  ; earlier layout that this one no longer installs are deleted here (none
  ; so far). Only the texts, by name: the folder may hold files of the
  ; user's own.
  !insertmacro RemoveLicences
  File "/oname=bandpass.exe" "${EXE}"
  File "/oname=COPYING.txt" "${LICENSE}"
  SetOutPath "$INSTDIR\licences"
  File "${LICENCES}\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "$(WriteFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bandpass.exe" "" "$INSTDIR\bandpass.exe" 0

  ; "Apps & features" (SHCTX: HKCU for the current user, HKLM for all users).
  ${If} $AllUsers = 1
    StrCpy $0 "/AllUsers"
  ${Else}
    StrCpy $0 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bandpass.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The bandpass developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $0 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB: the files of this section (counted when the setup is built) and
  ; the uninstaller.
  SectionGetSize 0 $1
  ${GetSize} "$INSTDIR" "/M=uninstall.exe /S=0K /G=0" $2 $3 $4
  IntOp $1 $1 + $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  StrCpy $Elevated 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $R1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  !insertmacro ReadResultFile
  ; The mode: as asked, else the one whose "Apps & features" entry names
  ; this folder.
  StrCpy $0 ""
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $0 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $0 0
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 0
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != $INSTDIR
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $1 == $INSTDIR
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call un.SetMode
  ${If} $AllUsers = 1
  ${AndIf} $Elevated != 1
    Call un.IsAdmin
    ${If} $0 != 1
      ; _?= keeps the elevated copy from copying itself away again, and
      ; must come last.
      StrCpy $2 "_?=$INSTDIR"
      StrCpy $3 ""
      Call un.Elevate
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\bandpass.exe"
  Delete "$INSTDIR\COPYING.txt"
  !insertmacro RemoveLicences
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
