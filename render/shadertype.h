#pragma once

// Shader programs are named by a plain int, the shader type. Other values are accepted too:
// they have no program and are drawn like the fixed pipeline.
enum shader_type_t {
    SHADER_FIXED_PIPELINE = 0, // no program is ever stored for this type
    SHADER_PIE3 = 1,           // the PIE3 pair compiled into the resources
    SHADER_PIE3_EXTERNAL = 2,  // the PIE3 pair read from the working directory
};
