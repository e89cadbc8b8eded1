# Read by CTest after the discovered tests of every program: labels
# "concurrency" the tests that run several threads at once on real engines and
# processors, which the ThreadSanitizer build runs (ctest -L concurrency).
# Each entry: a program and the regular expression its test names must match.
set(_tarvelinConcurrent
    "engine_tests|."
    "console_tests|."
    "processor_tests|."
    "processor_stress_tests|."
    "object_model_tests|."
    "concurrency_tests|."
    "library_instance_tests|."
    "lv2_tests|."
    "editor_frame_tests|WhileAudioRuns"
    "editor_frame_window_tests|WhileAudioRuns"
    "module_editor_tests|WhileAudioRuns"
    "module_tests|GesturesThePatchMakes"
    "module_tests|^ModuleReloadTest"
    "module_tests|^ModuleWatchTest")

foreach(_entry IN LISTS _tarvelinConcurrent)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _program)
    list(GET _entry 1 _pattern)
    foreach(_test IN LISTS ${_program}_TESTS)
        if(_test MATCHES "${_pattern}")
            set_tests_properties("${_test}" PROPERTIES LABELS concurrency)
        endif()
    endforeach()
endforeach()
