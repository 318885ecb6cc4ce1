/*
 * Runs main-window command tests with a hook that answers message boxes with OK and keeps their
 * caption and text in boxes for the test to check.
 */
#pragma once

#include "MainWindowFixture.h"
#include "projects/WindowHooks.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

// Modal dialogs are answered through the harness and message boxes kept.
class MainFrameCommandsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        gui::ModalAnswers::get().reset();
        boxes.clear();
        WindowHooks::setMessageBoxHook([this](const wxString& message, const wxString& caption, long, wxWindow*, int, int) {
            boxes.push_back({caption, message});
            return wxOK;
        });
    }

    void TearDown() override
    {
        // The window goes first, while the hook can still take a box raised on closing. Answers
        // still pending mean an expected dialog never came.
        MainWindowFixture::TearDown();
        EXPECT_EQ(gui::ModalAnswers::get().pending(), 0u);
        gui::ModalAnswers::get().reset();
        WindowHooks::setMessageBoxHook(nullptr);
    }

    struct Box
    {
        wxString caption;
        wxString message;
    };
    std::vector<Box> boxes;
};
