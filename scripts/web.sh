#!/usr/bin/env bash
# Builds the web page and serves it on http://127.0.0.1:8000, or the next
# free port when that is taken (PORT=N asks for N, and only N), until
# Ctrl+C; one line says where. The page is static: build-web/index.html,
# mode13.js and mode13.wasm can go on any web server. Without emscripten it
# installs only what the page needs.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v emcmake >/dev/null || bash scripts/bootstrap.sh --web
bash scripts/web-build.sh
exec python3 - "${PORT:-}" <<'PY'
import errno, functools, http.server, sys

asked = sys.argv[1]
if asked and not (asked.isdigit() and 0 < int(asked) < 65536):
    sys.exit(f"web.sh: PORT={asked} is no port number (1..65535)")
ports = [int(asked)] if asked else range(8000, 8100)
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory="build-web")
handler.func.log_message = lambda *args: None  # no line per request
for port in ports:
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        break
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            sys.exit(f"web.sh: cannot serve on port {port}: {error.strerror}")
else:
    sys.exit(f"web.sh: port {asked} is taken; PORT=N picks another" if asked
             else "web.sh: ports 8000..8099 are all taken; PORT=N picks another")
taken = "" if port == ports[0] else f"; {ports[0]} was taken"
print(f"web.sh: serving the demos on http://127.0.0.1:{port}/ (Ctrl+C stops{taken})", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
