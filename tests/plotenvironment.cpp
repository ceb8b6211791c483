// The plot tests build Qt Charts, which need a widget application: one off-screen application
// lives for the whole test run.

#include "qtchart/offscreenapplication.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class PlotEnvironment : public testing::Environment {
public:
    void SetUp() override { m_application = startOffscreenApplication<QApplication>("plot_tests"); }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

const testing::Environment *const environment = testing::AddGlobalTestEnvironment(new PlotEnvironment);

} // namespace
