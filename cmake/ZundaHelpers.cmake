# zunda_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [LABELS unit|db|gui|device ...] [TIMEOUT s])
# One QtTest executable registered with CTest: offscreen platform, a label, a timeout.
function(zunda_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test zunda_testsupport ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZUNDA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# zunda_add_script_test(NAME name COMMAND cmd args... [LABELS ...] [TIMEOUT s])
function(zunda_add_script_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "ZUNDA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
