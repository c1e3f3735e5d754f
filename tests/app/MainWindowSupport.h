#pragma once
// Opens the main window the way every window test starts: 320 x 260 on the test display,
// shown, exposed and with its GL view ready.
#include "app/QVarnelMainWindow.h"
#include "view/QVarnelWidget.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace apptest {

inline ::testing::AssertionResult openMainWindow(std::unique_ptr<QVarnelMainWindow>& window) {
    window = std::make_unique<QVarnelMainWindow>();
    window->resize(320, 260);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return ::testing::AssertionFailure() << "the main window was never exposed";
    if (!window->view()->isValid())
        return ::testing::AssertionFailure() << "the view has no GL context";
    return ::testing::AssertionSuccess();
}

} // namespace apptest
