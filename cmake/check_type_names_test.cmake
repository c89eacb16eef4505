# The check of the types' names tried on small trees of its own: a type
# named in two places of one namespace fails it; the same name in an
# anonymous namespace, in another namespace, or declared ahead of its
# definition passes.
#
#   cmake -DCHECK=<check_type_names.cmake> -DWORK=<scratch folder> -P check_type_names_test.cmake

cmake_minimum_required(VERSION 3.25)

# A tree under WORK/NAME with model/a.h holding `struct Coppia` in namespace
# tratta, and `file` holding `testo`.
function(verifica nome atteso file testo)
  set(radice "${WORK}/${nome}")
  file(REMOVE_RECURSE "${radice}")
  file(WRITE "${radice}/model/a.h"
       "#pragma once\nnamespace tratta {\n\nstruct Coppia {\n  int a, b;\n};\n\n}  // namespace tratta\n")
  file(WRITE "${radice}/${file}" "${testo}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${radice} -P ${CHECK}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(atteso STREQUAL "passes" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${nome}: the check failed on one type a name:\n${err}")
  elseif(atteso STREQUAL "fails" AND NOT (err MATCHES "tratta::Coppia: [^\n]*model/a.h" AND
                                          err MATCHES "tratta::Coppia: [^\n]*${file}"))
    message(SEND_ERROR "${nome}: the check let two types of one name through:\n${err}")
  endif()
endfunction()

verifica(due_intestazioni fails authoring/b.h [=[
#pragma once
namespace tratta {

/// A pair of descriptions.
struct Coppia {
  int linea, treno;
};

}  // namespace tratta
]=])

verifica(sorgente_fuori_anonimo fails reader/b.cpp [=[
namespace tratta {

class Coppia final : public Base {  // a second type of the name
};

}  // namespace tratta
]=])

verifica(sorgente_anonimo passes reader/b.cpp [=[
namespace tratta {
namespace {

struct Coppia {
  double x;
};

}  // namespace

void f() {}

}  // namespace tratta
]=])

verifica(altro_spazio passes platform/b.h [=[
#pragma once
namespace tratta::platform {

struct Coppia {
  int a;
};

}  // namespace tratta::platform
]=])

verifica(dichiarazione passes reader/b.h [=[
#pragma once
namespace tratta {

struct Coppia;

}  // namespace tratta
]=])
