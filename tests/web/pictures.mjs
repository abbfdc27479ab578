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
