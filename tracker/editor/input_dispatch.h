// input_dispatch.h: connects the editor's input steps to the application's update.
#pragma once

// Points the song library's update at the editor's input dispatch (editorInput). The
// program calls it once before the first update; tests that drive OnUpdate do too.
void InstallEditor();
