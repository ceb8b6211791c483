// The Qt tests draw text, which needs a running application: one off-screen application
// lives for the whole test run.

#include "qtchart/offscreenapplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class OffscreenEnvironment : public testing::Environment {
public:
    void SetUp() override { m_application = startOffscreenApplication<QGuiApplication>("qtchart_tests"); }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};

const testing::Environment *const environment = testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

} // namespace
