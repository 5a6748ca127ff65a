#!/bin/sh
# Regenerates every model in content/models/ from the scripts beside this file,
# then checks the results. Needs Blender 3.4 and python3-numpy (see README.md here).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
for script in player enemies props; do
    [ -f "$here/$script.py" ] || continue
    echo "== $script"
    blender -b --factory-startup --python "$here/$script.py" >/tmp/bladeline-models-$script.log 2>&1 || {
        tail -30 /tmp/bladeline-models-$script.log; exit 1; }
    grep '^wrote' /tmp/bladeline-models-$script.log || true
done
# The checker reads the files with Debian's python3-numpy.
/usr/bin/python3 "$here/check.py" content/models
if [ "${1:-}" = "--preview" ]; then
    xvfb-run -a blender -b --factory-startup --python "$here/preview.py" -- --sheet docs/models.png >/dev/null 2>&1
    echo "wrote docs/models.png"
fi
