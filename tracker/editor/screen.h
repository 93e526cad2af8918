// screen.h: connects the editor library's frame drawing to the application object.
#pragma once

// Makes c_MyApp::OnRender draw the screen (sets screenRenderer). The program and every test
// that renders call it once before the first frame.
void InstallScreen();
