# The save store of the platform layer: SQLite.
find_package(SQLite3 REQUIRED)
target_link_libraries(vm_platform PUBLIC SQLite::SQLite3)
