#!/usr/bin/env python3
"""The browser build played in headless chromium, driven over its DevTools protocol.

Serves the site folder on 127.0.0.1, opens the page, waits for the main screen, buys the first
weapon and the first digger by real pointer events on the canvas, lets a minute of play pass,
hides the page (the game saves and the data folder goes to the browser's storage), reloads it
and checks that the game came back with the same grids and currencies. Screenshots at a phone
size and a desktop size. Fails on any error in the browser's console. Standard library only.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

PHONE = (390, 844)
DESKTOP = (1280, 800)


class Failure(Exception):
    pass


# ---- a small static server ----

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream'}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- a WebSocket client, enough for the DevTools protocol ----

class WebSocket:
    def __init__(self, url):
        assert url.startswith('ws://')
        host_port, path = url[5:].split('/', 1)
        host, port = host_port.split(':')
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f'GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n'
                           f'Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n'
                           'Sec-WebSocket-Version: 13\r\n\r\n').encode())
        response = b''
        while b'\r\n\r\n' not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failure('DevTools closed the connection during the handshake')
            response += chunk
        head, self.buffer = response.split(b'\r\n\r\n', 1)
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise Failure('DevTools refused the WebSocket: ' + head.decode(errors='replace'))

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack('>H', len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack('>Q', len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise Failure('DevTools closed the connection')
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        message = b''
        while True:
            first, second = self._read(2)
            length = second & 0x7f
            if length == 126:
                length = struct.unpack('>H', self._read(2))[0]
            elif length == 127:
                length = struct.unpack('>Q', self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0f
            if opcode == 8:
                raise Failure('DevTools closed the connection')
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode()


class Page:
    """One tab: commands wait for their answer; events are kept, console errors collected."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.console = []   # (level, text)
        self.errors = []

    def _event(self, message):
        method, params = message.get('method'), message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params['args'])
            self.console.append((params['type'], text))
            if params['type'] in ('error', 'assert'):
                self.errors.append('console error: ' + text)
        elif method == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            self.errors.append('uncaught: ' + details.get('exception', {}).get(
                'description', details.get('text', '?')))
        elif method == 'Log.entryAdded':
            entry = params['entry']
            if entry['level'] == 'error':
                self.errors.append('browser error: ' + entry.get('text', '') + ' ' + entry.get('url', ''))

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({'id': wanted, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get('id') == wanted:
                if 'error' in message:
                    raise Failure(f'{method}: {message["error"]}')
                return message.get('result', {})
            self._event(message)

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True)
        if 'exceptionDetails' in result:
            raise Failure(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def pump(self, seconds):
        """Lets the page run, reading its events meanwhile."""
        end = time.time() + seconds
        while time.time() < end:
            self.evaluate('1')
            time.sleep(0.2)

    def wait_for(self, what, expression, timeout):
        end = time.time() + timeout
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            self.check_errors()
            time.sleep(0.25)
        raise Failure(f'timed out after {timeout} s waiting for {what}')

    def check_errors(self):
        if self.errors:
            raise Failure('; '.join(self.errors))


# ---- the game as the page's hooks report it ----

STATE = 'Module._cave_page_state ? JSON.parse(UTF8ToString(Module._cave_page_state())) : null'


def state(page):
    return page.evaluate(f'(() => {{ try {{ return {STATE}; }} catch (e) {{ return null; }} }})()')


def widget_point(page, path):
    text = page.evaluate(
        f'UTF8ToString(Module.ccall("cave_widget_point", "number", ["string"], [{json.dumps(path)}]))')
    if not text:
        raise Failure(f'{path} is not shown')
    x, y = (int(v) for v in text.split())
    return x, y


def tap(page, x, y, touch):
    """A real pointer event on the canvas: a finger (touch) or the mouse."""
    if touch:
        point = [{'x': x, 'y': y, 'radiusX': 2, 'radiusY': 2, 'force': 1, 'id': 1}]
        page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=point)
        time.sleep(0.1)
        page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    else:
        for kind in ('mouseMoved', 'mousePressed', 'mouseReleased'):
            page.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left',
                      buttons=1 if kind == 'mousePressed' else 0, clickCount=1)
            time.sleep(0.05)


def set_size(page, size, mobile):
    width, height = size
    page.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
              deviceScaleFactor=2 if mobile else 1, mobile=mobile)
    page.call('Emulation.setTouchEmulationEnabled', enabled=mobile, maxTouchPoints=5 if mobile else 1)


def screenshot(page, file):
    data = page.call('Page.captureScreenshot', format='png')['data']
    with open(file, 'wb') as out:
        out.write(base64.b64decode(data))
    print(f'page_test: screenshot {file}')


def side_by_side(page, files, out):
    """One picture of the page at both sizes, drawn by the browser itself."""
    images = ''.join(
        f'<img style="height:844px;margin:8px" src="data:image/png;base64,'
        f'{base64.b64encode(open(f, "rb").read()).decode()}">' for f in files)
    page.call('Emulation.setDeviceMetricsOverride', width=390 + 1351 + 32, height=860,
              deviceScaleFactor=1, mobile=False)
    frame = page.call('Page.getFrameTree')['frameTree']['frame']['id']
    page.call('Page.setDocumentContent', frameId=frame,
              html=f'<body style="margin:0;background:#222;display:flex">{images}</body>')
    page.pump(1)
    screenshot(page, out)


def buy(page, path, grid, touch):
    before = state(page)['game'][grid].count(-1)
    x, y = widget_point(page, path)
    tap(page, x, y, touch)
    page.wait_for(f'the purchase by {path}',
                  f'(() => {{ const s = {STATE}; return s && s.game && '
                  f's.game.{grid}.filter(v => v === -1).length < {before}; }})()', 10)


# ---- the run ----

def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise Failure('no chromium on this machine (scripts/deps web installs it)')


def launch(profile, extra=()):
    args = [find_chromium(), *extra, '--headless', '--disable-gpu', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--no-default-browser-check', '--mute-audio', '--autoplay-policy=user-gesture-required',
            f'--user-data-dir={profile}', '--remote-debugging-port=0', 'about:blank']
    if os.geteuid() == 0:
        args.insert(1, '--no-sandbox')  # chromium's sandbox cannot run as root
    browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    port_file = os.path.join(profile, 'DevToolsActivePort')
    end = time.time() + 30
    while not os.path.exists(port_file) or not open(port_file).read().strip():
        if browser.poll() is not None or time.time() > end:
            raise Failure('chromium did not start: ' + browser.stderr.read().decode(errors='replace')[-2000:])
        time.sleep(0.1)
    port = int(open(port_file).read().split()[0])
    return browser, port


def page_socket(port):
    with urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list', timeout=10) as response:
        targets = json.load(response)
    return next(t['webSocketDebuggerUrl'] for t in targets if t['type'] == 'page')


def open_page(page, url):
    page.call('Page.navigate', url=url)
    page.wait_for('the program to run', 'typeof Module !== "undefined" && !!Module._cave_page_state', 60)
    # Right after a reload the new page's hooks may exist before its program is ready.
    return page.wait_for('the main screen',
                         f'(() => {{ try {{ const s = {STATE}; return s && s.game; }} catch (e) {{ return null; }} }})()',
                         60)


def run(site, screenshots, play_seconds):
    os.makedirs(screenshots, exist_ok=True)
    server = serve(site)
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html?seed=7'
    profile = tempfile.mkdtemp(prefix='cave-web-test-')
    browser, port = launch(profile)
    try:
        page = Page(page_socket(port))
        for domain in ('Runtime', 'Log', 'Page'):
            page.call(f'{domain}.enable')
        set_size(page, PHONE, mobile=True)
        first = open_page(page, url)
        print('page_test: main screen', json.dumps(first))

        # A finger buys the first weapon; the mouse buys the first digger.
        buy(page, 'GameMainPanel/btnBuy0', 'weapons', touch=True)
        buy(page, 'GameMainPanel/btnBuy1', 'tools', touch=False)
        if not state(page)['sound']:
            print('page_test: note: no sound after the first touch (no audio output here)')
        page.pump(play_seconds)
        page.check_errors()
        screenshot(page, os.path.join(screenshots, 'phone.png'))

        # Away from the page: the game saves and its data folder goes to IndexedDB.
        hidden = hide_and_read_save(page)
        page.call('Page.reload', ignoreCache=True)
        back = open_page(page, url)
        print('page_test: after the reload', json.dumps(back))
        if back != hidden:
            raise Failure(f'the game came back as {back}, not as it was saved: {hidden}')
        if all(v == -1 for v in back['weapons']) or all(v == -1 for v in back['tools']):
            raise Failure(f'the weapon and the digger bought are not in the grids: {back}')

        set_size(page, DESKTOP, mobile=False)
        page.pump(2)
        screenshot(page, os.path.join(screenshots, 'desktop.png'))
        page.check_errors()
        side_by_side(page, [os.path.join(screenshots, n) for n in ('phone.png', 'desktop.png')],
                     os.path.join(screenshots, 'web.png'))
        print('page_test: frame work', json.dumps({k: state(page)[k] for k in ('frameMs', 'frames', 'steps')}))
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def hide_and_read_save(page):
    """The page's save on hiding, as its console line reports it, once IndexedDB has it."""
    page.console.clear()
    page.evaluate('Module._cave_page_hidden()')
    page.wait_for('the data folder to reach IndexedDB', 'Module.caveStorageIdle', 20)
    saved = [text for level, text in page.console if text.startswith('cave-merge: saved ')]
    if not saved:
        raise Failure('hiding the page saved nothing')
    return json.loads(saved[-1][len('cave-merge: saved '):])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', default='build-web/site')
    parser.add_argument('--screenshots', default='build-web/screenshots')
    parser.add_argument('--play-seconds', type=float, default=60)
    options = parser.parse_args()
    started = time.time()
    try:
        run(options.site, options.screenshots, options.play_seconds)
    except Failure as failure:
        print(f'page_test: FAILED: {failure}', file=sys.stderr)
        print('0 passed, 1 failed')
        return 1
    print(f'page_test: passed in {time.time() - started:.0f} s')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
