# The layers of the source tree, lowest first, and for each folder the folders
# whose headers its units may include (besides its own). A folder sits above
# everything it names; every list holds the lists of the folders it names, so
# that the include paths a library passes on never reach past what its users
# may see. The build gives each library exactly these include paths, and the
# test layer_includes (cmake/check_layers.cmake) reads every source file
# against them.
#
# What each folder holds is mapped in docs/architecture.md.
set(RT_LAYERS base math image ifs stats ray shading geometry camera accel scene preview programs)
set(RT_ALLOWED_base)
set(RT_ALLOWED_math base)
set(RT_ALLOWED_image base math)
set(RT_ALLOWED_ifs base math image)
set(RT_ALLOWED_stats base math)
set(RT_ALLOWED_ray base math)
set(RT_ALLOWED_shading base math image ray)
set(RT_ALLOWED_geometry base math image stats ray shading)
set(RT_ALLOWED_camera base math ray)
set(RT_ALLOWED_accel base math image stats ray shading geometry)
set(RT_ALLOWED_scene base math image stats ray shading geometry camera accel)
set(RT_ALLOWED_preview base math image stats ray shading geometry camera accel scene)
set(RT_ALLOWED_programs base math image ifs stats ray shading geometry camera accel scene preview)
