# Libraries of the platform layer: libcrypto for the database cipher, libcurl for the download.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(CURL REQUIRED)
target_link_libraries(vm_platform PUBLIC OpenSSL::Crypto CURL::libcurl)
