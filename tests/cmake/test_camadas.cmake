# Configures the small tree of camadas/ with each kind of link and checks which ones the build
# refuses. cmake -DFONTES=<sources> -DTRABALHO=<scratch> -DGERADOR=<generator> -P test_camadas.cmake
set(falhas 0)
set(passaram 0)

function(caso nome esperado trecho)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${FONTES}/tests/cmake/camadas -B ${TRABALHO}/${nome}
            -G ${GERADOR} -DFONTES=${FONTES} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE erros)
  set(ok TRUE)
  if(esperado STREQUAL "aceita" AND NOT rc EQUAL 0)
    set(ok FALSE)
  elseif(esperado STREQUAL "recusa" AND (rc EQUAL 0 OR NOT erros MATCHES "${trecho}"))
    set(ok FALSE)
  endif()
  if(ok)
    math(EXPR n "${passaram} + 1")
    set(passaram ${n} PARENT_SCOPE)
  else()
    message("FALHOU ${nome}: esperado ${esperado}, código ${rc}\n${erros}")
    math(EXPR n "${falhas} + 1")
    set(falhas ${n} PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${TRABALHO})
caso(para_baixo aceita "")
caso(para_cima recusa "x_parties \\(parties\\) links x_receivables \\(receivables\\)" -DSOBE=ON)
caso(ao_lado recusa "x_shifts \\(shifts\\) links x_promotions \\(promotions\\)" -DAO_LADO=ON)
# The program's list makes one registration call per module, in its order.
file(READ ${TRABALHO}/para_baixo/x_modulos.cpp gerado)
if(gerado MATCHES "TESOREL_MODULO\\(receivables\\);\nTESOREL_MODULO\\(shifts\\);.*void registramodulos\\(\\)\n{\n    tesorel_registra_receivables\\(\\);\n    tesorel_registra_shifts\\(\\);\n}")
  math(EXPR passaram "${passaram} + 1")
else()
  message("FALHOU registramodulos:\n${gerado}")
  math(EXPR falhas "${falhas} + 1")
endif()
caso(ferramenta recusa "x_parties \\(parties\\) links x_tools \\(tools\\)" -DFERRAMENTA=ON)

message("${passaram} passed, ${falhas} failed")
if(falhas GREATER 0)
  message(FATAL_ERROR "the build's module order is not enforced")
endif()
