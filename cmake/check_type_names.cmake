# Checks that each type of the house has one name: a struct, class or enum
# declared at the top of a namespace in two sources (outside an anonymous
# namespace) is two types the linker takes for one, whose inline functions
# (moves, copies, comparisons) it may then pick from either.
#
#   cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P check_type_names.cmake
#
# Reads the declarations that stand at a line's start, as the house writes
# them (a forward declaration, a member type `A::B` and a type inside an
# anonymous namespace are passed over), and fails when a name stands in two
# places of one namespace.

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sorgenti RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp"
     "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.cc")
list(SORT sorgenti)

set(doppi "")
set(nomi "")
foreach(f IN LISTS sorgenti)
  file(STRINGS "${SOURCE_DIR}/${f}" righe
       REGEX "^(namespace [A-Za-z_:]* ?\\{|}  // namespace|(struct|class|enum class|enum) [A-Za-z_])")
  set(spazio "")
  set(anonimo FALSE)
  foreach(riga IN LISTS righe)
    if(riga MATCHES "^namespace \\{")
      set(anonimo TRUE)
    elseif(riga MATCHES "^namespace ([A-Za-z_:]+) \\{")
      set(spazio "${CMAKE_MATCH_1}")
    elseif(riga MATCHES "^}  // namespace$")
      set(anonimo FALSE)
    elseif(riga MATCHES "^}  // namespace ")
      set(spazio "")
    elseif(NOT anonimo AND NOT riga MATCHES ";$" AND
           riga MATCHES "^(struct|class|enum class|enum) ([A-Za-z_][A-Za-z0-9_]*)( final)?( :[^;]*)?( \\{.*)?$")
      set(chiave "${spazio}::${CMAKE_MATCH_2}")
      string(MAKE_C_IDENTIFIER "${chiave}" id)
      if(DEFINED dove_${id})
        list(APPEND doppi "${chiave}: ${dove_${id}} and ${f}")
      else()
        set(dove_${id} "${f}")
      endif()
    endif()
  endforeach()
endforeach()

if(doppi)
  list(JOIN doppi "\n    " testo)
  message(FATAL_ERROR "types of one name in two places (rename one, or put it in an "
                      "anonymous namespace):\n    ${testo}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
