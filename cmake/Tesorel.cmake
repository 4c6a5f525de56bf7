# Build helpers shared by every folder: one way to declare a library, a program and a test.

set(TESOREL_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
if(TESOREL_WERROR)
  list(APPEND TESOREL_WARNINGS -Werror)
endif()

if(TESOREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TESOREL_QT_DEFINITIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_KEYWORDS)

function(_tesorel_common_setup target)
  target_compile_options(${target} PRIVATE ${TESOREL_WARNINGS})
  target_compile_definitions(${target} PRIVATE ${TESOREL_QT_DEFINITIONS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# tesorel_library(name SOURCES ... [LIBS ...] [WIDGETS])
# A logic library links Qt Core (and what it names); only a library declared WIDGETS may reach a widget.
function(tesorel_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  _tesorel_common_setup(${name})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Widgets)
  endif()
endfunction()

# tesorel_program(name SOURCES ... [LIBS ...])
function(tesorel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tesorel_common_setup(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# tesorel_test(name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# One GoogleTest program, registered with CTest; it runs on the offscreen platform in its own
# scratch folder so that tests never touch the source tree or each other.
function(tesorel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tesorel_common_setup(${name})
  target_link_libraries(${name} PRIVATE tesorel_test_support ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESOREL_FONTES=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0")
endfunction()
