# Builds assets/badwords.txt into the core library; a change of the list rebuilds it.
set(_bad_words_file ${PROJECT_SOURCE_DIR}/assets/badwords.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_bad_words_file})
file(READ ${_bad_words_file} VELMORA_BAD_WORDS)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/BadWordList.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/BadWordList.cpp @ONLY)
set(VELMORA_BAD_WORD_SOURCES BadWordFilter.cpp ${CMAKE_CURRENT_BINARY_DIR}/BadWordList.cpp)
