# Tests on the database read the clock (the demo's slaughter day is the day the test command loaded it, and
# the server stamps with its own clock): they get the label date too, which .ci/run runs again with the
# clock moved to the days where date code breaks. A test off the database that reads the clock says date
# itself.
function(zunda_labels_with_date var)
    set(l ${${var}})
    if("db" IN_LIST l AND NOT "date" IN_LIST l)
        list(APPEND l date)
    endif()
    set(${var} ${l} PARENT_SCOPE)
endfunction()

# zunda_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [LABELS unit|db|gui|device|date ...] [TIMEOUT s])
# One QtTest executable registered with CTest: offscreen platform, a label, a timeout.
function(zunda_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    zunda_labels_with_date(T_LABELS)
    zunda_sanitizer_timeout(T_TIMEOUT)
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test zunda_testsupport ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZUNDA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    zunda_sanitizer_reports_fail(${T_NAME})
endfunction()

# A sanitizer build runs some times slower: its tests get three times the time (no test measures time).
function(zunda_sanitizer_timeout var)
    if(ZUNDA_SANITIZE)
        math(EXPR _t "${${var}} * 3")
        set(${var} ${_t} PARENT_SCOPE)
    endif()
endfunction()

# Under the sanitizers a report fails the test even when it comes from a program the test started (the
# simulator, the host) and the test itself exits 0.
function(zunda_sanitizer_reports_fail name)
    if(ZUNDA_SANITIZE)
        set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION
            "ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error: ")
    endif()
endfunction()

# zunda_add_script_test(NAME name COMMAND cmd args... [LABELS ...] [TIMEOUT s])
function(zunda_add_script_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    zunda_labels_with_date(T_LABELS)
    zunda_sanitizer_timeout(T_TIMEOUT)
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "ZUNDA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    zunda_sanitizer_reports_fail(${T_NAME})
endfunction()

# zunda_add_plugin_library(NAME target [SOURCES ...] [LIBS ...])
# A loadable library with the host's three entry points (src/library/zunda_ph_exports.cpp) and nothing
# else visible: C linkage, hidden visibility for every other symbol (compiler flags and a version script),
# no undefined symbol left. Every such library has the label generator (its exit waits for label runs).
# LIBS adds what the library is made of beyond that: the pH screens, or a stand-in that defines
# zunda::criarDigitacaoPH.
function(zunda_add_plugin_library)
    cmake_parse_arguments(P "" "NAME" "SOURCES;LIBS" ${ARGN})
    set(_dir ${CMAKE_SOURCE_DIR}/src/library)
    add_library(${P_NAME} SHARED ${_dir}/zunda_ph_exports.cpp ${P_SOURCES})
    set_target_properties(${P_NAME} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        PREFIX "lib"
        LINK_DEPENDS ${_dir}/zunda_ph.map)
    target_link_options(${P_NAME} PRIVATE "LINKER:--version-script=${_dir}/zunda_ph.map" "LINKER:--no-undefined")
    target_link_libraries(${P_NAME} PRIVATE zunda_library_ui ${P_LIBS} zunda_labels_ui zunda_library_ui zunda_ui zunda_core)
endfunction()
