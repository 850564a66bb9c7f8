# The game database: the readable tables of content/database are checked and packed by the
# dbtool into the encrypted resource "Data/database" of the asset folder, with the build's
# database password (a password in the environment must not leak into the packaged file).
file(GLOB VM_DATABASE_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/database/*.json)
set(VM_DATABASE_SOURCE ${CMAKE_SOURCE_DIR}/content/database)
set(VM_DATABASE_PACKAGE ${VM_ASSET_DIR}/Data/database)

add_custom_command(
    OUTPUT ${VM_DATABASE_PACKAGE}
    COMMAND ${CMAKE_COMMAND} -E env --unset=VANDERMOOT_DB_PASSWORD $<TARGET_FILE:dbtool> validate ${VM_DATABASE_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E env --unset=VANDERMOOT_DB_PASSWORD $<TARGET_FILE:dbtool> encrypt ${VM_DATABASE_SOURCE}
            ${VM_DATABASE_PACKAGE}
    DEPENDS dbtool ${VM_DATABASE_TABLES}
    COMMENT "Checking and packing the game database"
    VERBATIM)
add_custom_target(vm_database ALL DEPENDS ${VM_DATABASE_PACKAGE})

# The tests load the packaged database; make sure it exists whatever target is built.
cmake_language(DEFER CALL add_dependencies vm_tests vm_database)
cmake_language(DEFER CALL add_dependencies vm_bench vm_database)
