// editor_fixture.h: an application object wired to a real input device, driven update by
// update the way the host drives it: events in, OnUpdate, EndUpdate.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/game.h"
#include "host/key_codes.h"
#include "tests/support/silent_player.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/tracker.h"

struct EditorFixture {
    c_Tracker& app;
    c_InputDevice* input;
    FakeDialogs dialogs;
    float mx = 0, my = 0;  // pointer, window pixels

    EditorFixture() : app(*new c_Tracker()), input(new c_InputDevice()) {
        StartSilentPlayer();
        inputDevice = input;
        app.ClearSamples();
        app.ClearPatterns();
        app.songTitle = "____________________";
        app.moduleName = "default.dat";
        app.statusText = "ALL RIGHT";
    }
    ~EditorFixture() {
        app.StopAll();
        app.PlaybackStep();  // frees the player's module
        inputDevice = nullptr;
    }

    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) {
            app.OnUpdate();
            input->EndUpdate();
        }
    }
    void Down(int key) { input->KeyEvent(kEventKeyDown, key); }
    void Up(int key) { input->KeyEvent(kEventKeyUp, key); }
    // Pressed and released within one pass, then one update.
    void Tap(int key) {
        Down(key);
        Up(key);
        Update();
    }
    // One character per update, as typing arrives.
    void Type(const std::string& text) {
        for (unsigned char c : text) {
            input->KeyEvent(kEventChar, c);
            Update();
        }
    }
    void TypeCode(int ch) {
        input->KeyEvent(kEventChar, ch);
        Update();
    }
    // A key pressed and released as the host reports it: its code (by position), then the
    // character it types on the layout in use (0: none), then one update.
    void PressKey(int code, int ch) {
        Down(code);
        Up(code);
        if (ch) input->KeyEvent(kEventChar, ch);
        Update();
    }

    // A key pressed with modifiers as the host reports it: the modifiers go down, then the key
    // (its name in the layout first, 0: none), then all go up again, all in one pass; one update.
    void Chord(std::initializer_list<int> mods, int code, int name = 0) {
        for (int m : mods) Down(m);
        if (name) input->KeyEvent(kEventKeyName, name);
        Down(code);
        Up(code);
        for (int m : mods) Up(m);
        Update();
    }
    // Ctrl+Z and Ctrl+Y on a US keyboard (program key codes by position, names by the layout).
    void Undo() { Chord({kKeyLeftCtrl}, 'Z', 'Z'); }
    void Redo() { Chord({kKeyLeftCtrl}, 'Y', 'Y'); }

    void MoveDevice(float x, float y) {
        mx = x, my = y;
        input->MouseEvent(kEventMouseMove, -1, x, y, 0);
    }
    void PressDevice(float x, float y, int button = 0) {
        mx = x, my = y;
        input->MouseEvent(kEventMouseDown, button, x, y, 0);
    }
    void Release(int button = 0) { input->MouseEvent(kEventMouseUp, button, mx, my, 0); }
    void ClickDevice(float x, float y) {
        PressDevice(x, y);
        Update();
        Release();
    }
    // Window pixel of the middle of a panel rectangle at the app's scale.
    float CentreX(int x, int w) const { return (x + app.panelOffset + w / 2.0f) * app.scale; }
    float CentreY(int y, int h) const { return (y + app.panelOffset + h / 2.0f) * app.scale; }
    void ClickPanel(int x, int y, int w, int h) { ClickDevice(CentreX(x, w), CentreY(y, h)); }
    void ClickSmall(int x, int y) { ClickPanel(x, y, 11, 11); }
    void ClickWide(int x, int y) { ClickPanel(x, y, 62, 11); }

    Cell CellAt(int channel, int row) const {
        return app.GetCell(channel, app.orderList[app.songPosition] * 64 + row);
    }
    void SetCellAt(int channel, int row, const Cell& c) {
        app.SetCell(channel, app.orderList[app.songPosition] * 64 + row, c);
    }
};
