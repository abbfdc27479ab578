// Pictures the page tests serve as texture1.bmp, made here rather than kept as files.

// The GL tests' picture (tests/support/gl_fixture.h): 256x256, red the column, green the row
// (from the top) and blue 0x40, so that every pixel of the cube says where on the picture it
// lies. A 24-bit BMP, rows stored bottom-up.
export function positionPicture() {
  const side = 256;
  const pixels = side * side * 3;
  const bmp = Buffer.alloc(54 + pixels);
  bmp.write('BM', 0, 'ascii');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(54, 10);  // where the pixels start
  bmp.writeUInt32LE(40, 14);  // the info header's size
  bmp.writeInt32LE(side, 18);
  bmp.writeInt32LE(side, 22);
  bmp.writeUInt16LE(1, 26);  // planes
  bmp.writeUInt16LE(24, 28);  // bits per pixel
  bmp.writeUInt32LE(pixels, 34);
  bmp.writeUInt32LE(2835, 38);  // 72 dpi
  bmp.writeUInt32LE(2835, 42);
  let at = 54;
  for (let row = side - 1; row >= 0; row--) {
    for (let column = 0; column < side; column++) {
      bmp[at++] = 0x40;  // blue, green, red
      bmp[at++] = row;
      bmp[at++] = column;
    }
  }
  return bmp;
}
