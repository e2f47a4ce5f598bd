# Gives the self-test an empty home: a first run every time.
file(REMOVE_RECURSE "${HOME}")
file(MAKE_DIRECTORY "${HOME}/Documents" "${HOME}/Downloads" "${HOME}/.config")
file(MAKE_DIRECTORY "${HOME}/runtime")
file(CHMOD "${HOME}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
