# The layers of the source tree, lowest first, and for each folder the folders
# whose headers its units may include (besides its own). A folder sits above
# everything it names; every list holds the lists of the folders it names, so
# that the include paths a library passes on never reach past what its users
# may see. The build gives each library exactly these include paths, and the
# test layer_includes (cmake/check_layers.cmake) reads every source file
# against them.
#
#   base       checks, the stage table, files, threads
#   math       vectors, matrices
#   image      the image buffer and its files, textures
#   ifs        chaosplot's iterated function system
#   stats      the statistics counters and the per-worker render context
#   ray        the ray and the record of its hit, which cameras make, objects
#              fill and materials shade
#   shading    materials (a textured one among them) and lights
#   geometry   the objects; those built from a colour make their own material
#   camera     the cameras
#   accel      the grid and its walk
#   scene      the scene and mesh readers
#   preview    every OpenGL drawing operation (studio only)
#   programs   the ray tracer, the render loop, the drivers, the programs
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
