# The README has two readers: one with the sources, who builds with scripts/,
# and one with the installed package, who has no scripts/ and reads the README
# in share/doc/ferrowind. One file serves both, marked where they part, each
# marker on a line of its own:
#
#   <!-- sources -->        text for the sources' reader only, up to
#   <!-- /sources -->
#   <!-- installed          text for the package's reader only (a comment, so
#   /installed -->          the sources' reader does not see it)
#
# installed_readme(SOURCE DESTINATION) writes the package's copy: the sources'
# blocks dropped, the installed blocks shown, and the links into docs/ made
# relative to share/doc/ferrowind, where those files sit beside it.

# Removes every block from BEGIN to END (markers included) from TEXT.
function(_readme_drop_blocks text_var begin end)
  set(text "${${text_var}}")
  string(FIND "${text}" "${begin}" start)
  while(NOT start EQUAL -1)
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${end}" length)
    if(length EQUAL -1)
      message(FATAL_ERROR "README: '${begin}' without its '${end}'")
    endif()
    string(LENGTH "${end}" end_length)
    math(EXPR after "${start} + ${length} + ${end_length}")
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${after} -1 tail)
    # The marker lines' own line breaks go too, so no blank line is left behind.
    string(REGEX REPLACE "^\n" "" tail "${tail}")
    set(text "${before}${tail}")
    string(FIND "${text}" "${begin}" start)
  endwhile()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(installed_readme source destination)
  file(READ "${source}" text)
  _readme_drop_blocks(text "<!-- sources -->" "<!-- /sources -->")
  string(REPLACE "<!-- installed\n" "" text "${text}")
  string(REPLACE "/installed -->\n" "" text "${text}")
  string(REPLACE "](docs/" "](" text "${text}")
  string(REPLACE "[docs/" "[" text "${text}")
  file(WRITE "${destination}.new" "${text}")
  # Only a changed README touches the installed copy.
  configure_file("${destination}.new" "${destination}" COPYONLY)
endfunction()
