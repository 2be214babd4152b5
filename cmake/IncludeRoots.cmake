# Every library has an include root of its own in the build tree, holding links to its own folders
# of src/ and nothing else. Includes are written "folder/File.h", so a file finds the headers of
# the libraries its library links (directly, or through their PUBLIC links) and no others: an
# include of a folder that is not linked fails to compile instead of passing unseen.

# orv_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): <folder> (relative to src/, with
# all its subfolders) in the target's include root, for the target and, unless PRIVATE, for whoever
# links it.
function(orv_folders target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# orv_folder_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>): the headers directly in
# <folder>, without its subfolders, which belong to others (backends, modules).
function(orv_folder_headers target scope folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(dir ${root}/${folder})
  file(MAKE_DIRECTORY ${dir})
  # A header that was removed or moved must not stay reachable through its old link.
  file(GLOB links LIST_DIRECTORIES true ${dir}/*)
  foreach(link IN LISTS links)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(header IN LISTS headers)
    cmake_path(GET header FILENAME name)
    file(CREATE_LINK ${header} ${dir}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
