"""The environment of a test process that draws with Mesa: gl_test_environment.txt beside this
file (CMake and the GL test fixture read the same file) and the GL ES version to ask for."""

import os


def gl_environment(api):
    """os.environ with the GL test settings and MESA_GLES_VERSION_OVERRIDE for GL ES api.0."""
    env = dict(os.environ)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "gl_test_environment.txt")) as settings:
        for line in settings:
            line = line.strip()
            if line and not line.startswith("#") and "=" in line:
                name, value = line.split("=", 1)
                env[name] = value
    env["MESA_GLES_VERSION_OVERRIDE"] = "%d.0" % api
    return env
