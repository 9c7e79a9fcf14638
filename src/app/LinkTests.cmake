# The app's tests exercise trayek_app_lib (command line, input, scripts, traces, screenshots,
# widget hit-testing); include this after the tests folder is added.
if(TARGET test_app)
    target_link_libraries(test_app PRIVATE trayek_app_lib)
endif()
