# The door kit as a product: one set of objects built position-independent, made into
#   door          the static library (libvirelanthorne-door.a) the game and the tests link,
#   door_shared   the shared library (libvirelanthorne-door.so.N) door authors link,
# and installed with the face's headers under include/virelanthorne/door/, a pkg-config file
# and a CMake package (find_package(VirelanthorneDoor): VirelanthorneDoor::door, the shared
# one, and VirelanthorneDoor::door_static). The kit needs nothing but the C and C++ runtime.

# The kit's own version: its SONAME changes when the C face's ABI does (door/abi/).
set(VR_KIT_VERSION 1.0.0)
set(VR_KIT_SOVERSION 1)

file(GLOB_RECURSE DOOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cc)
# The fakes are for tests alone.
list(FILTER DOOR_SOURCES EXCLUDE REGEX "/fake_[^/]*\\.cc$")
add_library(door_objects OBJECT ${DOOR_SOURCES})
set_target_properties(door_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(door_objects PRIVATE ${PROJECT_SOURCE_DIR})

# The headers a door program includes: the face and the small value headers it names. Nothing
# of door/platform/, the screen or the drop files: the face compiles without them.
set(VR_KIT_PUBLIC_HEADERS
  door/face.h door/kit.h door/kit_texts.h door/call_info.h door/environment.h door/wall_time.h
  door/shared_files.h door/file_lock.h door/lock_mode.h door/file_stamp.h door/record_bytes.h
  door/vdoor.h door/keys_face.h door/window_face.h door/editors.h door/failure.h door/error_codes.h)

set(VR_KIT_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR}/virelanthorne)
add_library(door STATIC $<TARGET_OBJECTS:door_objects>)
add_library(door_shared SHARED $<TARGET_OBJECTS:door_objects>)
foreach(kit_target door door_shared)
  target_include_directories(${kit_target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${VR_KIT_INCLUDE_SUBDIR}>)
  set_target_properties(${kit_target} PROPERTIES OUTPUT_NAME virelanthorne-door)
endforeach()
set_target_properties(door_shared PROPERTIES
  VERSION ${VR_KIT_VERSION} SOVERSION ${VR_KIT_SOVERSION} EXPORT_NAME door)
set_target_properties(door PROPERTIES EXPORT_NAME door_static)
# The shared library exports the faces alone (door/abi/libvirelanthorne-door.map).
target_link_options(door_shared PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/abi/libvirelanthorne-door.map)
set_property(TARGET door_shared APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/abi/libvirelanthorne-door.map)
# A C program linking the static library needs the C++ runtime it was built with. Only for the
# installed target: the game links the C++ runtime its own way.
target_link_libraries(door INTERFACE $<INSTALL_INTERFACE:stdc++> $<INSTALL_INTERFACE:m>)
# The names an outside project uses, the same in a subproject build as after find_package.
add_library(VirelanthorneDoor::door ALIAS door_shared)
add_library(VirelanthorneDoor::door_static ALIAS door)

include(CMakePackageConfigHelpers)
set(VR_KIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VirelanthorneDoor)
install(TARGETS door_shared door EXPORT VirelanthorneDoorTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kit NAMELINK_COMPONENT kit_dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kit_dev)
foreach(header ${VR_KIT_PUBLIC_HEADERS})
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${VR_KIT_INCLUDE_SUBDIR}/door
          COMPONENT kit_dev)
endforeach()
install(EXPORT VirelanthorneDoorTargets NAMESPACE VirelanthorneDoor::
        DESTINATION ${VR_KIT_CMAKE_DIR} COMPONENT kit_dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/cmake/VirelanthorneDoorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VirelanthorneDoorConfig.cmake INSTALL_DESTINATION ${VR_KIT_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VirelanthorneDoorConfigVersion.cmake
  VERSION ${VR_KIT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VirelanthorneDoorConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/VirelanthorneDoorConfigVersion.cmake
        DESTINATION ${VR_KIT_CMAKE_DIR} COMPONENT kit_dev)
# The pkg-config file finds the prefix from where it lies, so a staged or moved install works.
file(RELATIVE_PATH VR_KIT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/cmake/virelanthorne-door.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/virelanthorne-door.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/virelanthorne-door.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT kit_dev)
install(FILES ${PROJECT_SOURCE_DIR}/man/vdoor.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT kit_dev OPTIONAL)
