"""Makes the page one self-contained HTML file that runs opened straight
from the disk: the module's JavaScript inlined, its WebAssembly inlined as
base64 (given to the module as Module.wasmBinary, so nothing is fetched),
the icon as a data URL, and without the manifest (nothing to install from
a file), and without the module's preload (it is inline).

Usage: one_file_page.py INDEX_HTML MODULE_JS MODULE_WASM ICON_PNG OUT_HTML
"""

import base64
import os
import sys


def inline_script(text):
    # A "</script" inside the module's text would end the element early.
    return text.replace("</script", "<\\/script")


def main():
    index, module_js, module_wasm, icon, out = sys.argv[1:6]
    with open(index, encoding="utf-8") as f:
        page = f.read()
    with open(module_js, encoding="utf-8") as f:
        js = f.read()
    with open(module_wasm, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    with open(icon, "rb") as f:
        icon_url = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")

    def replace_once(old, new):
        nonlocal page
        if page.count(old) != 1:
            sys.exit(f"one_file_page: {index} holds {page.count(old)} of {old!r}, not one")
        page = page.replace(old, new)

    replace_once('<script src="mode13.js" async '
                 'onerror="mode13Failed(\'mode13.js could not be loaded\')"></script>',
                 '<script>Module.wasmBinary = Uint8Array.from(atob("' + wasm +
                 '"), (c) => c.charCodeAt(0));</script>\n<script>' + inline_script(js) +
                 '</script>')
    replace_once('<link rel="icon" href="icon.png">', f'<link rel="icon" href="{icon_url}">')
    replace_once('<link rel="manifest" href="manifest.webmanifest">\n', '')
    replace_once('<!-- The module\'s code is fetched from the start, compiled as it arrives. -->\n'
                 '<link rel="preload" href="mode13.wasm" as="fetch" type="application/wasm" '
                 'crossorigin>\n', '')
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
