# Copies every PNG under SOURCE into the flat folder DESTINATION (the picture fuzzer's seeds).
file(REMOVE_RECURSE ${DESTINATION})
file(MAKE_DIRECTORY ${DESTINATION})
file(GLOB_RECURSE pictures ${SOURCE}/*.png)
file(COPY ${pictures} DESTINATION ${DESTINATION})
