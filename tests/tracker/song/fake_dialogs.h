// fake_dialogs.h: a dialog backend that answers every requester and message box from the
// test and keeps what was asked.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

struct FakeDialogs {
    static inline std::string answer;                 // the requester's chosen path; "" = cancel
    static inline int confirm = kMessageResultCancel;  // the message box's button
    static inline std::vector<FileRequest> requests;
    static inline std::vector<std::string> messages;  // "title|text|type"

    FakeDialogs() {
        answer.clear();
        confirm = kMessageResultCancel;
        requests.clear();
        messages.clear();
        static const DialogBackend backend{
            [](const FileRequest& r) {
                requests.push_back(r);
                return answer;
            },
            [](const std::string& title, const std::string& text, int type) {
                messages.push_back(title + "|" + text + "|" + std::to_string(type));
                return confirm;
            }};
        SetDialogBackend(&backend);
    }
    ~FakeDialogs() { SetDialogBackend(nullptr); }
};
