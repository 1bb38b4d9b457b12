// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace gui {

// Marks, for as long as it lives, that the program is running, where the Windows
// installer and uninstaller look (packaging/windows/korvane.nsi) before they replace or
// remove the program's files: Windows neither replaces nor deletes the files of a
// running program, and an install or removal that went ahead would leave two versions
// mixed, or a folder half removed. One file per platform behind this header, chosen in
// gui/CMakeLists.txt: running_mark_windows.cpp holds a named mutex, which Windows drops
// when the program ends in whatever way; running_mark_other.cpp marks nothing, since
// nothing on Linux asks (dpkg replaces a running program's files by renaming over them).
//
// app/main.cpp holds one for the whole of main().
class RunningMark {
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    // The mutex's handle where there is one (a HANDLE, kept out of this header); unused
    // where nothing is marked.
    [[maybe_unused]] void* handle_ = nullptr;
};

}  // namespace gui
