# Read by CTest after the editor tests are discovered: these read the screen's pixels of their own
# window, so they run with no other test beside them.
set_tests_properties(FxScope.WhatTheWindowShowsAfterFramesMatchesAWholePaint PROPERTIES RUN_SERIAL TRUE)
