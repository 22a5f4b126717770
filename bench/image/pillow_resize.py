#!/usr/bin/python3
# The peer of bench_image in Pillow (python3-pil): the same 4096x4096 RGBA8
# resize to 2731x2731 with bilinear, bicubic and Lanczos filters, and a
# mipmap chain by 2x2 box reduction. Run with the system python3:
#   /usr/bin/python3 bench/image/pillow_resize.py
import time, random
from PIL import Image
random.seed(1)
data = bytes(random.getrandbits(8) for _ in range(4096*4096*4))
img = Image.frombytes("RGBA", (4096, 4096), data)
def t(f, n=3):
    best = 1e9
    for _ in range(n):
        s = time.perf_counter(); f(); best = min(best, time.perf_counter()-s)
    return best*1000
print("bilinear %.1f ms" % t(lambda: img.resize((2731,2731), Image.BILINEAR, reducing_gap=None)))
print("bicubic %.1f ms" % t(lambda: img.resize((2731,2731), Image.BICUBIC)))
print("lanczos %.1f ms" % t(lambda: img.resize((2731,2731), Image.LANCZOS)))
def mips():
    im = img
    w = 4096
    while w > 1:
        w //= 2
        im = im.reduce(2)
print("mipmaps(reduce 2x2 box) %.1f ms" % t(mips))
