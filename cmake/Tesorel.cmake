# Build helpers shared by every folder: one way to declare a library, a program and a test.
include_guard(GLOBAL)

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

# The modules, bottom to top; modules joined by "+" stand side by side and use neither. A module's
# libraries may link only its own and those of the modules below it: a window that must open
# something above it takes it through a hook that the module above fills (app/umenu.h), never by
# linking or including upward. Folders not listed (tools, tests, bench) hold programs, which may link
# anything; no module may link them.
set(TESOREL_CAMADAS platform common data suite app parties receivables payables expenses cashbook
    shifts+promotions)

# The level of a module in TESOREL_CAMADAS; -1 for a folder not listed.
function(_tesorel_nivel modulo saida)
  set(nivel 0)
  foreach(camada IN LISTS TESOREL_CAMADAS)
    string(REPLACE "+" ";" nomes "${camada}")
    if(modulo IN_LIST nomes)
      set(${saida} ${nivel} PARENT_SCOPE)
      return()
    endif()
    math(EXPR nivel "${nivel} + 1")
  endforeach()
  set(${saida} -1 PARENT_SCOPE)
endfunction()

# Run once every folder has declared its libraries (a library may name one declared later).
function(_tesorel_verifica_camadas)
  get_property(bibliotecas GLOBAL PROPERTY TESOREL_BIBLIOTECAS)
  foreach(lib IN LISTS bibliotecas)
    get_target_property(modulo ${lib} TESOREL_MODULO)
    _tesorel_nivel("${modulo}" nivel)
    if(nivel LESS 0)
      continue()
    endif()
    get_target_property(usadas ${lib} LINK_LIBRARIES)
    foreach(usada IN LISTS usadas)
      if(NOT TARGET ${usada})
        continue()
      endif()
      get_target_property(tipo ${usada} TYPE)
      if(tipo STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(outro ${usada} TESOREL_MODULO)
      if(NOT outro OR outro STREQUAL modulo)
        continue()
      endif()
      _tesorel_nivel("${outro}" nivel_outro)
      if(nivel_outro LESS 0 OR nivel_outro GREATER_EQUAL nivel)
        message(SEND_ERROR "${lib} (${modulo}) links ${usada} (${outro}): a module may link only "
                           "the modules below it (${TESOREL_CAMADAS}); register a hook instead")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tesorel_verifica_camadas)

# tesorel_library(name SOURCES ... [LIBS ...] [WIDGETS])
# A logic library links Qt Core (and what it names); only a library declared WIDGETS may reach a widget.
# That is checked once every folder is read: a logic library that reaches Qt Widgets by any path (a
# WIDGETS library, Qt Print Support, Qt Widgets itself) stops the configuration.
# Its module is the first folder of where it is declared.
function(tesorel_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  _tesorel_common_setup(${name})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Widgets)
    set_property(TARGET ${name} PROPERTY TESOREL_WIDGETS TRUE)
  else()
    set_property(GLOBAL APPEND PROPERTY TESOREL_LOGIC_LIBRARIES ${name})
  endif()
  file(RELATIVE_PATH pasta ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" modulo "${pasta}")
  set_target_properties(${name} PROPERTIES TESOREL_MODULO "${modulo}")
  set_property(GLOBAL APPEND PROPERTY TESOREL_BIBLIOTECAS ${name})
endfunction()

# tesorel_modulos(name [FOLDER ...])
# The program's modules, bottom to top: a library that links each folder's windows library
# (tesorel_<folder>_ui) and defines registramodulos(), which calls each folder's
# TESOREL_MODULO(<folder>) registration (app/umenu.h) in that order. The program and the test of
# its real menu link it; it belongs to the program, so it may link any module.
function(tesorel_modulos name)
  set(declaracoes "")
  set(chamadas "")
  set(bibliotecas "")
  foreach(pasta IN LISTS ARGN)
    string(APPEND declaracoes "TESOREL_MODULO(${pasta});\n")
    string(APPEND chamadas "    tesorel_registra_${pasta}();\n")
    list(APPEND bibliotecas tesorel_${pasta}_ui)
  endforeach()
  set(fonte ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${fonte} CONTENT
"// Made by tesorel_modulos() in ${CMAKE_CURRENT_LIST_FILE}: edit the list there.
#include \"app/umenu.h\"

${declaracoes}
void registramodulos()
{
${chamadas}}
" @ONLY)
  add_library(${name} STATIC ${fonte})
  _tesorel_common_setup(${name})
  target_link_libraries(${name} PUBLIC tesorel_shell_windows ${bibliotecas})
endfunction()

# Sets `out` to the chain of targets ("a -> b -> Qt6::Widgets") by which `start` reaches widgets, or
# to an empty text when it does not. Walks what the targets link, public and private alike.
function(_tesorel_widget_chain start out)
  set(queue ${start})
  set(seen ${start})
  string(MAKE_C_IDENTIFIER "${start}" key)
  set(via_${key} "")
  while(queue)
    list(POP_FRONT queue t)
    string(MAKE_C_IDENTIFIER "${t}" key)
    get_target_property(widgets ${t} TESOREL_WIDGETS)
    if(t STREQUAL "Qt6::Widgets" OR (widgets AND NOT t STREQUAL start))
      set(chain ${t})
      set(step ${t})
      while(TRUE)
        string(MAKE_C_IDENTIFIER "${step}" k)
        set(step "${via_${k}}")
        if(step STREQUAL "")
          break()
        endif()
        list(PREPEND chain ${step})
      endwhile()
      list(JOIN chain " -> " text)
      set(${out} "${text}" PARENT_SCOPE)
      return()
    endif()
    set(deps)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${t} ${property})
      if(items)
        list(APPEND deps ${items})
      endif()
    endforeach()
    foreach(item IN LISTS deps)
      # $<LINK_ONLY:x>, $<TARGET_NAME_IF_EXISTS:x>: the target inside; other expressions and the
      # folder markers of links made elsewhere are not targets.
      if(item MATCHES "^\\$<[A-Z_]+:([^$<>]+)>$")
        set(item ${CMAKE_MATCH_1})
      endif()
      if(NOT TARGET "${item}")
        continue()
      endif()
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      if(NOT item IN_LIST seen)
        list(APPEND seen ${item})
        list(APPEND queue ${item})
        string(MAKE_C_IDENTIFIER "${item}" k)
        set(via_${k} ${t})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(_tesorel_check_logic_libraries)
  get_property(libraries GLOBAL PROPERTY TESOREL_LOGIC_LIBRARIES)
  foreach(library IN LISTS libraries)
    _tesorel_widget_chain(${library} chain)
    if(chain)
      message(SEND_ERROR "Logic library ${library} reaches widgets: ${chain}. Move the widget code "
                         "into a library declared WIDGETS, or declare this one WIDGETS.")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tesorel_check_logic_libraries)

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
