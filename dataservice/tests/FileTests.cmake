# Tests of the file store, the file commands, the update store and the admin commands.
# Included by dataservice/CMakeLists.txt after the qova_dataservice library.
set(_qova_ds_tests ${CMAKE_CURRENT_LIST_DIR})

# Path confinement and the upload state machine, on a temporary folder.
qova_add_test(dataservice_filestore_tests
  SOURCES ${_qova_ds_tests}/FileStoreTest.cpp
  LIBS qova_dataservice)

# The file and admin commands through the in-process server.
qova_add_test(dataservice_filecommands_tests DATABASE
  SOURCES ${_qova_ds_tests}/FileCommandsTest.cpp
  LIBS qova_testing_server)

# The update store's commands through the in-process server.
qova_add_test(dataservice_updatecommands_tests DATABASE
  SOURCES ${_qova_ds_tests}/UpdateCommandsTest.cpp
  LIBS qova_testing_server)
