#!/usr/bin/env python3
"""The busy game's frame in headless chromium: the page (build-web/site) plays the benchmarks'
busy profile (bench/fixture/busy/profile.txt) at the design size, and the median work of the
animation frames that ran one game step (simulated and drawn) is printed as one JSON line.

bench/bench_table runs it and holds its figure against the native frame of the same game.
"""

import argparse
import json
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))
import page_test  # noqa: E402  (the page's DevTools client, server and browser start)

PROFILE = '/data/cave-merge/profile.txt'


def load_profile(page, text):
    """The profile goes into the page's data folder and IndexedDB; the reload then starts it.
    Hiding the page while it reloads must not save the game over it."""
    page.evaluate('Module._cave_page_hidden = function () {}')
    page.evaluate(f'FS.writeFile({json.dumps(PROFILE)}, {json.dumps(text)}); Module.caveSyncStorage()')
    page.wait_for('the profile to reach IndexedDB', 'Module.caveStorageIdle', 20)


def run(site, fixture, seconds):
    server = page_test.serve(site)
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html?seed=7'
    profile = tempfile.mkdtemp(prefix='cave-web-bench-')
    # Animation frames as fast as the page runs them, not at the display's rate (headless
    # chromium on a loaded machine gives some 20 a second): frames of one step to measure.
    browser, port = page_test.launch(profile, ('--disable-frame-rate-limit', '--disable-gpu-vsync'))
    try:
        page = page_test.Page(page_test.page_socket(port))
        for domain in ('Runtime', 'Log', 'Page'):
            page.call(f'{domain}.enable')
        # The design size at one pixel per point: the frame the native benchmark draws.
        page.call('Emulation.setDeviceMetricsOverride', width=750, height=1334, deviceScaleFactor=1,
                  mobile=False)
        page_test.open_page(page, url)
        load_profile(page, open(fixture, encoding='utf-8').read())
        page.call('Page.reload', ignoreCache=True)
        game = page_test.open_page(page, url)
        if -1 in game['weapons'] or -1 in game['tools']:
            raise page_test.Failure(f'the busy profile did not load: {game}')
        page.pump(seconds)
        page.check_errors()
        state = page_test.state(page)
        return {k: state[k] for k in ('stepMs', 'stepFrames', 'frameMs', 'frames', 'steps')}
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except Exception:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', default=os.path.join(HERE, '..', 'build-web', 'site'))
    parser.add_argument('--fixture', default=os.path.join(HERE, 'fixture', 'busy', 'profile.txt'))
    parser.add_argument('--seconds', type=float, default=30)
    options = parser.parse_args()
    started = time.time()
    try:
        figures = run(options.site, options.fixture, options.seconds)
    except page_test.Failure as failure:
        print(f'web_frame: {failure}', file=sys.stderr)
        return 1
    figures['wallSeconds'] = round(time.time() - started, 1)
    print(json.dumps(figures))
    return 0


if __name__ == '__main__':
    sys.exit(main())
