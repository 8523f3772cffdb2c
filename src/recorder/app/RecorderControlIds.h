/*
 * Fixed objectNames for the operator window's controls and menu commands, so tests, screenshots
 * and the caption check can find each widget by name. Each of the four per-channel controls takes
 * its name from an integer base plus the channel index. Every other control, and every command,
 * has a ready-made string. Most names are "ctl" or "cmd" followed by a number, and some commands
 * use a word instead. Nothing here holds state, so any code may read these values at any time.
 */
#pragma once

// The objectNames of the operator window's controls and commands: their resource ids, which
// tests, screenshots and the caption check find them by.
namespace RecorderControlIds {

// Per channel 0..3: "ctl1001" + channel, and so on.
inline constexpr int kChannelBoxBase = 1001;
// Channels 0..3 get "ctl1005" to "ctl1008". The next base must be at least four higher, or two
// channels' controls would share a name.
inline constexpr int kWaveformBase = 1005;
// Editors run from "ctl1025" to "ctl1028", and inputs from kInputBase give "ctl1029" to "ctl1032".
// For example, channel 2's input is "ctl1031".
inline constexpr int kEditorBase = 1025;
inline constexpr int kInputBase = 1029;

// None of the fixed names below falls inside the four per-channel ranges 1001..1008 and
// 1025..1032, so each name finds exactly one widget.
inline constexpr const char* kElapsed = "ctl1177";
inline constexpr const char* kPosition = "ctl1181";
inline constexpr const char* kTotal = "ctl1185";
inline constexpr const char* kRecordInfo = "ctl1227";
inline constexpr const char* kDriver = "ctl1154";
inline constexpr const char* kRate = "ctl1143";
inline constexpr const char* kBits = "ctl1144";
inline constexpr const char* kSnb = "ctl1145";
inline constexpr const char* kSbf = "ctl1174";
inline constexpr const char* kChannels = "ctl1175";
inline constexpr const char* kVad = "ctl1251";
inline constexpr const char* kUpdateSetting = "ctl1252";
inline constexpr const char* kAutoNext = "ctl1176";
inline constexpr const char* kDrawWave = "ctl1178";
inline constexpr const char* kQuality = "ctl1182";
inline constexpr const char* kSimpleCheck = "ctl1184";
inline constexpr const char* kRtl = "ctl1239";
inline constexpr const char* kUtterance = "ctl1106";
inline constexpr const char* kSpeakerId = "ctl1045";
inline constexpr const char* kSessionId = "ctl1180";
inline constexpr const char* kErrorClass = "ctl1105";
inline constexpr const char* kPrompt = "ctl1046";
inline constexpr const char* kContent = "ctl1047";
inline constexpr const char* kTry = "ctl1000";
// This command sits among the controls and is named by a word, not a number.
inline constexpr const char* kRemoveProject = "cmdRemoveProject";
inline constexpr const char* kPronounce = "ctl1009";
inline constexpr const char* kSubWindow = "ctl1163";
inline constexpr const char* kUpDown = "ctl1244";
inline constexpr const char* kPrevious = "ctl1167";
inline constexpr const char* kRecord = "ctl1166";
inline constexpr const char* kNext = "ctl1168";
inline constexpr const char* kCue = "ctl1101";
inline constexpr const char* kPause = "ctl1216";

// Menu commands.
inline constexpr const char* kScriptCommand = "cmd32771";
// Script, Setting, Exit and About follow kScriptCommand as "cmd32772" to "cmd32774".
inline constexpr const char* kSettingCommand = "cmd32772";
inline constexpr const char* kExitCommand = "cmd32773";
inline constexpr const char* kAboutCommand = "cmd32774";
inline constexpr const char* kPromptCommand = "cmd32775";
inline constexpr const char* kFullViewCommand = "cmd32776";
inline constexpr const char* kSimplifiedViewCommand = "cmd32777";
inline constexpr const char* kLogUploadCommand = "cmd32779";
inline constexpr const char* kLanguageCommand = "cmd32801";
// Commands from here on are named by word, not number.
inline constexpr const char* kPlayTakeCommand = "cmdPlayTake";
inline constexpr const char* kLevelCheckCommand = "cmdLevelCheck";
inline constexpr const char* kSessionReportCommand = "cmdSessionReport";
inline constexpr const char* kFtpUploadCommand = "cmdFtpUpload";
inline constexpr const char* kPronounceCommand = "cmdPronounce";
inline constexpr const char* kSwitchSpeakerCommand = "cmdSwitchSpeaker";
inline constexpr const char* kUnbindSpeakerCommand = "cmdUnbindSpeaker";
inline constexpr const char* kWaveAboutCommand = "cmdWaveAbout";

} // namespace RecorderControlIds
