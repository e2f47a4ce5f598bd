# cmake -DSCSS=<_variables.scss> -DOUT=<file> -P material_codepoints.cmake
#
# Turns the font package's SCSS map of icon names ("name": e8b8,) into the plain code-point
# list the views read: one "name hexcodepoint" per line, in the package's order.
file(STRINGS "${SCSS}" lines REGEX "^[ \t]*\"[a-z0-9_]+\": [0-9a-fA-F]+,?[ \t]*$")
set(result "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*\"([a-z0-9_]+)\": ([0-9a-fA-F]+).*$" "\\1 \\2" entry "${line}")
    string(APPEND result "${entry}\n")
endforeach()
list(LENGTH lines count)
if(count LESS 1000)
    message(FATAL_ERROR "only ${count} code points found in ${SCSS}; has its format changed?")
endif()
file(WRITE "${OUT}" "${result}")
