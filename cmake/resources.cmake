# Module resources: every file resources/<TYPE>/<NAME>.<ext> becomes the resource
# <NAME> of type <TYPE>. On Windows they are compiled by windres from a generated
# .rc file; elsewhere a generated source embeds the same bytes (.incbin) and a table
# that sys::get_resource searches.

function(kestrel_add_resources target root)
  file(GLOB type_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${root}/*")
  set(entries)
  set(files)
  foreach(type_dir IN LISTS type_dirs)
    if(NOT IS_DIRECTORY "${type_dir}")
      continue()
    endif()
    get_filename_component(type "${type_dir}" NAME)
    # Only upper-case folder names are resource types (others hold sources of truth).
    if(NOT type MATCHES "^[A-Z0-9]+$")
      continue()
    endif()
    file(GLOB res_files CONFIGURE_DEPENDS "${type_dir}/*")
    list(SORT res_files)
    foreach(f IN LISTS res_files)
      if(IS_DIRECTORY "${f}")
        continue()
      endif()
      get_filename_component(name "${f}" NAME_WE)
      list(APPEND entries "${type}|${name}|${f}")
      list(APPEND files "${f}")
    endforeach()
  endforeach()

  set(out_dir "${CMAKE_BINARY_DIR}/generated")
  file(MAKE_DIRECTORY "${out_dir}")
  if(WIN32)
    set(rc "// Generated from the resources folder; do not edit.\n#include <winver.h>\n")
    # Version information, so Explorer and hosts can show what the module is.
    string(APPEND rc "1 VERSIONINFO\nFILEVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0\n"
      "PRODUCTVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0\nFILETYPE VFT_DLL\nBEGIN\n"
      "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904B0\"\n    BEGIN\n"
      "      VALUE \"CompanyName\", \"Tessarine\"\n      VALUE \"ProductName\", \"Kestrel\"\n"
      "      VALUE \"FileDescription\", \"Kestrel comb filter VST 2.0 effect\"\n"
      "      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"\n      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"\n"
      "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n  END\nEND\n\n")
    foreach(e IN LISTS entries)
      string(REPLACE "|" ";" parts "${e}")
      list(GET parts 0 type)
      list(GET parts 1 name)
      list(GET parts 2 path)
      string(APPEND rc "${name} ${type} \"${path}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT "${out_dir}/kestrel_resources.rc" CONTENT "${rc}" @ONLY)
    add_library(${target} OBJECT "${out_dir}/kestrel_resources.rc")
    set_source_files_properties("${out_dir}/kestrel_resources.rc" PROPERTIES OBJECT_DEPENDS "${files}")
  else()
    set(src "// Generated from the resources folder; do not edit.\n#include \"sys/resource_table.h\"\n\n")
    set(table "")
    set(i 0)
    foreach(e IN LISTS entries)
      string(REPLACE "|" ";" parts "${e}")
      list(GET parts 0 type)
      list(GET parts 1 name)
      list(GET parts 2 path)
      string(APPEND src "__asm__(\".section .rodata\\n.balign 16\\n.globl kres_${i}\\n.hidden kres_${i}\\nkres_${i}:\\n.incbin \\\"${path}\\\"\\n.globl kres_${i}_end\\n.hidden kres_${i}_end\\nkres_${i}_end:\\n.byte 0\\n.previous\\n\");\n")
      string(APPEND src "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char kres_${i}[], kres_${i}_end[];\n")
      string(APPEND table "  {\"${type}\", \"${name}\", kres_${i}, kres_${i}_end},\n")
      math(EXPR i "${i} + 1")
    endforeach()
    string(APPEND src "\nnamespace sys::detail {\nconst ResourceEntry resource_table[] = {\n${table}  {nullptr, nullptr, nullptr, nullptr}};\n")
    string(APPEND src "const std::size_t resource_count = ${i};\n}  // namespace sys::detail\n")
    file(CONFIGURE OUTPUT "${out_dir}/kestrel_resources.cpp" CONTENT "${src}" @ONLY)
    add_library(${target} OBJECT "${out_dir}/kestrel_resources.cpp")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
    set_source_files_properties("${out_dir}/kestrel_resources.cpp" PROPERTIES OBJECT_DEPENDS "${files}")
  endif()
endfunction()
