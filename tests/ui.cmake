# The window tests: Qt Test programs on the offscreen platform, and one on a real X server.
set(mirelka_ui_tests form1 startcommand aboutbox application screen chartmenu analysiswindow windowlanguage
  analysisfaults
  datasheetdialog
  modulepage)
foreach(unit IN LISTS mirelka_ui_tests)
  add_executable(ui_${unit}_test ${CMAKE_CURRENT_LIST_DIR}/${unit}_test.cpp)
  target_link_libraries(ui_${unit}_test PRIVATE mirelkaui Qt6::Test)
endforeach()
# The chart menu's and the analysis window's saves and copies are compared with what mirelka-cli writes.
foreach(unit screen chartmenu analysiswindow modulepage)
  target_compile_definitions(ui_${unit}_test PRIVATE MIRELKA_CLI="$<TARGET_FILE:mirelka-cli>")
  # mirelka-cli hands pictures and fits to mirelka-cli-full.
  add_dependencies(ui_${unit}_test mirelka-cli mirelka-cli-full)
endforeach()

# The default texts are read with a decimal point; one more run checks a locale's comma.
set(mirelka_offscreen "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
foreach(unit form1 startcommand aboutbox application chartmenu analysiswindow windowlanguage analysisfaults datasheetdialog
    modulepage)
  add_test(NAME ui_${unit}_test COMMAND ui_${unit}_test)
  set_tests_properties(ui_${unit}_test PROPERTIES COST 10)
  set_tests_properties(ui_${unit}_test PROPERTIES ENVIRONMENT "${mirelka_offscreen}")
endforeach()
add_test(NAME ui_startcommand_comma_test
  COMMAND ui_startcommand_test startUsesTheLocaleSeparator untouchedWindowStartsInTheLocale)
set_tests_properties(ui_startcommand_comma_test PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=de_DE.UTF-8")

# The window's language follows the locale; the program's own command line needs no display.
target_compile_definitions(ui_windowlanguage_test PRIVATE MIRELKA_WINDOW_PROGRAM="$<TARGET_FILE:mirelka>")
add_dependencies(ui_windowlanguage_test mirelka)
foreach(locale ja_JP en_US)
  add_test(NAME ui_windowlanguage_${locale}_test COMMAND ui_windowlanguage_test windowOpensInTheLocalesLanguage)
  set_tests_properties(ui_windowlanguage_${locale}_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=${locale}.UTF-8")
endforeach()
# A number typed with the other decimal separator, under a comma's locale too.
add_test(NAME ui_analysisfaults_comma_test COMMAND ui_analysisfaults_test otherSeparatorIsReadOrRefused)
set_tests_properties(ui_analysisfaults_comma_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=de_DE.UTF-8")

find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME ui_screen_test
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:ui_screen_test>)
  set_tests_properties(ui_screen_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8")
  # The X11 key bindings (Ctrl+E end of line, Ctrl+K cut to the end) that the offscreen platform
  # lacks, against the analysis window's shortcuts; the boxes' texts in a real font.
  add_test(NAME ui_analysiswindow_x11_test
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:ui_analysiswindow_test>
            windowShortcutsWorkFromAParameterBox boxesShowTheirWholeText)
  set_tests_properties(ui_analysiswindow_x11_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8")
else()
  add_test(NAME ui_screen_test
    COMMAND ${CMAKE_COMMAND} -E echo "xvfb-run not found: the window test on an X server is skipped")
  set_tests_properties(ui_screen_test PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()

# Hundreds of Starts with sensible and malformed texts on one window.
add_executable(ui_stress_test ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp)
target_link_libraries(ui_stress_test PRIVATE mirelkaui Qt6::Test)
add_test(NAME ui_stress_test COMMAND ui_stress_test)
set_tests_properties(ui_stress_test PROPERTIES COST 20)
set_tests_properties(ui_stress_test PROPERTIES ENVIRONMENT "${mirelka_offscreen}")

# The window program's own entry driven through one session: Start, a failing Start, the About
# box, the exit button. scripts/leakcheck.sh runs it under LeakSanitizer.
add_executable(mirelka_window_session ${PROJECT_SOURCE_DIR}/ui/main.cpp ${CMAKE_CURRENT_LIST_DIR}/windowsession.cpp)
target_link_libraries(mirelka_window_session PRIVATE mirelkaui Qt6::Test)
add_test(NAME ui_window_session_test COMMAND mirelka_window_session)
set_tests_properties(ui_window_session_test PROPERTIES ENVIRONMENT "${mirelka_offscreen}" TIMEOUT 120)
