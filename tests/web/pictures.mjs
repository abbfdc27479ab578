// Pictures the page tests serve as texture1.bmp or choose, made here rather than kept as files.

// A 24-bit BMP, `width` by `height`, each pixel [r, g, b] = rgbAt(x, y) from the top-left; rows
// stored bottom-up, each padded to 4 bytes.
export function encodeBmp(width, height, rgbAt) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const pixels = stride * height;
  const bmp = Buffer.alloc(54 + pixels);
  bmp.write('BM', 0, 'ascii');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(54, 10);  // where the pixels start
  bmp.writeUInt32LE(40, 14);  // the info header's size
  bmp.writeInt32LE(width, 18);
  bmp.writeInt32LE(height, 22);
  bmp.writeUInt16LE(1, 26);  // planes
  bmp.writeUInt16LE(24, 28);  // bits per pixel
  bmp.writeUInt32LE(pixels, 34);
  bmp.writeUInt32LE(2835, 38);  // 72 dpi
  bmp.writeUInt32LE(2835, 42);
  for (let y = 0; y < height; y++) {
    const row = 54 + (height - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      const [r, g, b] = rgbAt(x, y);
      bmp.set([b, g, r], row + x * 3);
    }
  }
  return bmp;
}

// The GL tests' picture (tests/support/gl_fixture.h): 256x256, red the column, green the row
// (from the top) and blue 0x40, so that every pixel of the cube says where on the picture it
// lies.
export function positionPicture() {
  return encodeBmp(256, 256, (column, row) => [column, row, 0x40]);
}

// The JPEG `jpeg` with its own profile left out (the browser's encoder tags what it writes as
// sRGB) and tagged with the ICC profile `icc` instead, when one is given: one APP2 segment,
// "ICC_PROFILE", its number and the count of segments (1 of 1), the profile; put in after the
// start of image and the JFIF segment that follows it, if any.
export function jpegWithProfile(jpeg, icc) {
  const signature = 'ICC_PROFILE\0';
  const kept = [jpeg.subarray(0, 2)];  // the start of image
  let at = 2;
  // The application segments that open the file, each its marker, then its length and body.
  for (; jpeg[at] === 0xff && jpeg[at + 1] >= 0xe0 && jpeg[at + 1] <= 0xef;) {
    const end = at + 2 + jpeg.readUInt16BE(at + 2);
    const profile = jpeg[at + 1] === 0xe2 && jpeg.toString('latin1', at + 4, at + 16) === signature;
    if (!profile) kept.push(jpeg.subarray(at, end));
    at = end;
  }
  if (icc) {
    const body = Buffer.concat([Buffer.from(signature, 'latin1'), Buffer.from([1, 1]), icc]);
    if (body.length + 2 > 0xffff) throw new Error('the profile needs more than one APP2 segment');
    const marker = Buffer.alloc(4);
    marker.writeUInt16BE(0xffe2, 0);
    marker.writeUInt16BE(body.length + 2, 2);
    const jfif = jpeg[3] === 0xe0 ? 2 : 1;
    kept.splice(jfif, 0, marker, body);
  }
  return Buffer.concat([...kept, jpeg.subarray(at)]);
}

// An animated GIF, `width` by `height`, of flat frames: each `frames` entry { rgb, milliseconds }
// (a multiple of 10), all in one global colour table. `loops`: the looping extension's count (0:
// forever), or none for a GIF that plays once. The pixels are coded as LZW literals, a clear
// code after every two, so that every code stays 3 bits wide whatever a decoder's rule for
// widening.
export function encodeGif(width, height, frames, loops) {
  const table = Buffer.alloc(4 * 3);
  frames.forEach(({ rgb }, i) => table.set(rgb, i * 3));
  const screen = Buffer.alloc(13);
  screen.write('GIF89a', 0, 'latin1');
  screen.writeUInt16LE(width, 6);
  screen.writeUInt16LE(height, 8);
  screen[10] = 0x81;  // a global table of 2^(1 + 1) colours
  const parts = [screen, table];
  if (loops !== undefined) {
    const loop = Buffer.from([0x21, 0xff, 11, ...Buffer.from('NETSCAPE2.0', 'latin1'), 3, 1, 0, 0, 0]);
    loop.writeUInt16LE(loops, 16);
    parts.push(loop);
  }
  const CLEAR = 4;
  const END = 5;
  frames.forEach(({ milliseconds }, index) => {
    const control = Buffer.from([0x21, 0xf9, 4, 0x04, 0, 0, 0, 0]);  // disposal: leave in place
    control.writeUInt16LE(milliseconds / 10, 4);
    const descriptor = Buffer.alloc(10);
    descriptor[0] = 0x2c;
    descriptor.writeUInt16LE(width, 5);
    descriptor.writeUInt16LE(height, 7);
    const codes = [];
    for (let n = 0; n < width * height; n++) {
      if (n % 2 === 0) codes.push(CLEAR);
      codes.push(index);
    }
    codes.push(END);
    const packed = [];
    let bits = 0;
    let count = 0;
    for (const code of codes) {
      bits |= code << count;
      count += 3;
      for (; count >= 8; count -= 8, bits >>= 8) packed.push(bits & 0xff);
    }
    if (count > 0) packed.push(bits & 0xff);
    const blocks = [];
    for (let at = 0; at < packed.length; at += 255) {
      const block = packed.slice(at, at + 255);
      blocks.push(block.length, ...block);
    }
    parts.push(control, descriptor, Buffer.from([2, ...blocks, 0]));
  });
  parts.push(Buffer.from([0x3b]));
  return Buffer.concat(parts);
}
