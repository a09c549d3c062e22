# Plays the game with the real mouse (xdotool) in a window, following a plan of steps, and takes
# screenshots of the window. Run it under a virtual display:
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/mouse_playthrough.py \
#       build/dev/tidyshop /tmp/fresh-data /tmp/shots scripts/mouse_playthrough.plan
# Plan lines: wait S | shot NAME | click X Y | clicks X Y N (N presses 0.1 s apart) | type TEXT |
# key KEY | moves C2+1 R0-1 ...
# Coordinates are canvas pixels (1080x1920, origin top-left); moves name a column (C) or row (R) of
# a 3x3 board and the cells to slide it (+ up or right).
import os, subprocess, sys, time
BIN = sys.argv[1]
DATA = sys.argv[2]
OUT = sys.argv[3]
os.makedirs(OUT, exist_ok=True)
env = dict(os.environ, ASAN_OPTIONS='detect_leaks=0')
game = subprocess.Popen([BIN, '--data-dir', DATA], env=env, stdout=open(OUT + '/stdout.txt', 'w'),
                        stderr=open(OUT + '/stderr.txt', 'w'))
def sh(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout.strip()
wid = ''
for _ in range(60):
    time.sleep(0.5)
    wid = sh('xdotool', 'search', '--onlyvisible', '--pid', str(game.pid))
    if wid: break
wid = wid.split()[0]
geo = dict(l.split('=') for l in sh('xdotool', 'getwindowgeometry', '--shell', wid).splitlines())
X, Y, W, H = int(geo['X']), int(geo['Y']), int(geo['WIDTH']), int(geo['HEIGHT'])
scale = min(W / 1080, H / 1920)
ox = X + (W - 1080 * scale) / 2
oy = Y + (H - 1920 * scale) / 2
print('window', X, Y, W, H, 'scale', scale, flush=True)
def at(cx, cy):  # canvas pixels, top-left origin
    return str(int(ox + cx * scale)), str(int(oy + cy * scale))
def move(cx, cy): sh('xdotool', 'mousemove', *at(cx, cy))
def click(cx, cy, wait=1.0):
    move(cx, cy); time.sleep(0.15); sh('xdotool', 'click', '1'); time.sleep(wait)
def center(rect): return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
def drag(fx, fy, tx, ty, steps=12):
    move(fx, fy); time.sleep(0.1); sh('xdotool', 'mousedown', '1'); time.sleep(0.1)
    for i in range(1, steps + 1):
        move(fx + (tx - fx) * i / steps, fy + (ty - fy) * i / steps); time.sleep(0.03)
    time.sleep(0.1); sh('xdotool', 'mouseup', '1'); time.sleep(0.8)
def shot(name):
    subprocess.run(['import', '-window', 'root', '-crop', '%dx%d+%d+%d' % (W, H, X, Y), OUT + '/' + name + '.png'])
def cell(c, r): return 300 + 240 * c, 1410 - 240 * r
def col(c, n, r=0):
    x, y = cell(c, r); drag(x, y, x, y - 240 * n)
def row(r, n, c=0):
    x, y = cell(c, r); drag(x, y, x + 240 * n, y)
steps = [l.strip() for l in open(sys.argv[4])]
for line in steps:
    if not line or line.startswith('#'): continue
    op, *a = line.split()
    print(line, flush=True)
    if op == 'wait': time.sleep(float(a[0]))
    elif op == 'shot': shot(a[0])
    elif op == 'click': click(float(a[0]), float(a[1]))
    elif op == 'clicks':
        for _ in range(int(a[2])): click(float(a[0]), float(a[1]), 0.1)
    elif op == 'moves':
        for m in a:
            kind, idx, n = m[0], int(m[1]), int(m[2:])
            (col if kind == 'C' else row)(idx, n)
    elif op == 'type': sh('xdotool', 'type', '--delay', '80', ' '.join(a)); time.sleep(0.5)
    elif op == 'key': sh('xdotool', 'key', a[0]); time.sleep(0.5)
game.terminate()
game.wait(10)
