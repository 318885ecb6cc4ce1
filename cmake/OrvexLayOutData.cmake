# Lays data/ out in the program folder without undoing the user's work:
#
#   cmake -DSOURCE=<data> -DTARGET=<program folder> -DRECORD=<dir> -P OrvexLayOutData.cmake
#
# A file missing in the program folder is created. A file there is replaced
# only when it is still exactly what an earlier layout put there (RECORD
# keeps those copies) and data/ holds something newer; a file the user
# changed (an offline tuning edit in config.txt, saved gauge groups) or made
# is never touched.
foreach(var SOURCE TARGET RECORD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OrvexLayOutData: ${var} not given")
  endif()
endforeach()

file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(rel IN LISTS dirs)
  if(IS_DIRECTORY "${SOURCE}/${rel}")
    file(MAKE_DIRECTORY "${TARGET}/${rel}" "${RECORD}/${rel}")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(rel IN LISTS files)
  set(src "${SOURCE}/${rel}")
  set(dst "${TARGET}/${rel}")
  set(rec "${RECORD}/${rel}")
  file(SHA256 "${src}" srcHash)
  if(NOT EXISTS "${dst}")
    file(COPY_FILE "${src}" "${dst}")
    file(COPY_FILE "${src}" "${rec}")
    continue()
  endif()
  file(SHA256 "${dst}" dstHash)
  if(dstHash STREQUAL srcHash)
    # Nothing to do; remember it as laid out, so that a newer sample
    # reaches it.
    if(NOT EXISTS "${rec}")
      file(COPY_FILE "${src}" "${rec}")
    endif()
    continue()
  endif()
  if(EXISTS "${rec}")
    file(SHA256 "${rec}" recHash)
    if(dstHash STREQUAL recHash)
      # Untouched since it was laid out: the newer sample replaces it.
      file(COPY_FILE "${src}" "${dst}")
      file(COPY_FILE "${src}" "${rec}")
      continue()
    endif()
  endif()
  message(STATUS "Program folder: ${rel} differs from data/ and is kept as it is")
endforeach()
