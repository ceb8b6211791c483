# The plot library: its arithmetic, the three plots, their pictures and the interactive view,
# on the off-screen platform.
mirelka_add_test(plot_tests
  SOURCES plotenvironment.cpp plotgeometry_test.cpp ivplot_test.cpp studyplot_test.cpp plotrender_test.cpp
  LIBS plot qtchart)
