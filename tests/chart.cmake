mirelka_add_test(chart_tests SOURCES curvechart_test.cpp LIBS chart)
target_include_directories(chart_tests PRIVATE ${PROJECT_SOURCE_DIR})

mirelka_add_test(qtchart_tests
  SOURCES offscreenenvironment.cpp qtsurface_test.cpp chartpicture_test.cpp
  LIBS qtchart)

mirelka_add_test(cli_png_tests SOURCES clipng_test.cpp LIBS Qt6::Gui)
target_compile_definitions(cli_png_tests PRIVATE MIRELKA_CLI="$<TARGET_FILE:mirelka-cli>")
add_dependencies(cli_png_tests mirelka-cli)
