// The viewer's default scene as a web developer would write it with three.js: the same cube
// (side 2, five units away, the viewer's own texture coordinates), the same projection (45 degree
// field of view, near 0.1, far 100) on a 648x507 canvas, the picture drawn with nearest filtering,
// no light, no blending. The spin is in degrees per drawn frame, as the viewer's is: ?spinX=&spinY=
// (the viewer starts still, and each press of an arrow adds 0.01).
//
// The picture is the same texture1.bmp the viewer fetches, decoded here by a small reader of
// 24-bit BMPs, so both pages move the same bytes and upload the same texels.
import {
  BufferAttribute, BufferGeometry, DataTexture, Mesh, MeshBasicMaterial, NearestFilter,
  PerspectiveCamera, RGBAFormat, SRGBColorSpace, Scene, WebGLRenderer, MathUtils,
} from 'three';

const WIDTH = 648;
const HEIGHT = 507;

// Front, back, top, bottom, right, left; each corner as s, t, x, y, z, counter-clockwise from
// outside (the viewer's table).
const FACES = [
  [[0, 0, -1, -1, 1], [1, 0, 1, -1, 1], [1, 1, 1, 1, 1], [0, 1, -1, 1, 1]],
  [[1, 0, -1, -1, -1], [1, 1, -1, 1, -1], [0, 1, 1, 1, -1], [0, 0, 1, -1, -1]],
  [[0, 1, -1, 1, -1], [0, 0, -1, 1, 1], [1, 0, 1, 1, 1], [1, 1, 1, 1, -1]],
  [[1, 1, -1, -1, -1], [0, 1, 1, -1, -1], [0, 0, 1, -1, 1], [1, 0, -1, -1, 1]],
  [[1, 0, 1, -1, -1], [1, 1, 1, 1, -1], [0, 1, 1, 1, 1], [0, 0, 1, -1, 1]],
  [[0, 0, -1, -1, -1], [1, 0, -1, -1, 1], [1, 1, -1, 1, 1], [0, 1, -1, 1, -1]],
];

function cubeGeometry() {
  const positions = [];
  const uvs = [];
  const indices = [];
  FACES.forEach((corners, face) => {
    for (const [s, t, x, y, z] of corners) {
      positions.push(x, y, z);
      uvs.push(s, t);
    }
    const first = face * 4;
    indices.push(first, first + 1, first + 2, first, first + 2, first + 3);
  });
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(new Float32Array(positions), 3));
  geometry.setAttribute('uv', new BufferAttribute(new Float32Array(uvs), 2));
  geometry.setIndex(indices);
  return geometry;
}

// An uncompressed, bottom-up, 24-bit BMP as RGBA texels laid out as the viewer lays them: the
// picture transposed, so texel row t holds the picture's column t, top to bottom (texel s of it is
// the picture's row s counted from the top).
function decodeBmp(buffer) {
  const view = new DataView(buffer);
  if (view.getUint16(0, true) !== 0x4d42) throw new Error('texture1.bmp is not a BMP');
  const offset = view.getUint32(10, true);
  const width = view.getInt32(18, true);
  const height = view.getInt32(22, true);
  if (view.getUint16(28, true) !== 24 || view.getUint32(30, true) !== 0 || height <= 0) {
    throw new Error('texture1.bmp is not an uncompressed bottom-up 24-bit BMP');
  }
  const stride = (width * 3 + 3) & ~3;
  const bytes = new Uint8Array(buffer);
  const texels = new Uint8Array(width * height * 4);
  for (let row = 0; row < height; row++) {
    let from = offset + (height - 1 - row) * stride;
    for (let column = 0; column < width; column++, from += 3) {
      const to = (column * height + row) * 4;
      texels[to] = bytes[from + 2];
      texels[to + 1] = bytes[from + 1];
      texels[to + 2] = bytes[from];
      texels[to + 3] = 255;
    }
  }
  return { width: height, height: width, texels };
}

const query = new URLSearchParams(location.search);
const spinX = Number(query.get('spinX') || 0);
const spinY = Number(query.get('spinY') || 0);

const renderer = new WebGLRenderer({
  canvas: document.getElementById('canvas'), antialias: false, alpha: false, stencil: false,
});
renderer.setPixelRatio(1);
renderer.setSize(WIDTH, HEIGHT);
renderer.setClearColor(0x000000, 1);

const camera = new PerspectiveCamera(45, WIDTH / HEIGHT, 0.1, 100);
const scene = new Scene();
const material = new MeshBasicMaterial();
const cube = new Mesh(cubeGeometry(), material);
cube.position.z = -5;
// The viewer turns about x, then about y, in its own frame: three's 'XYZ' order.
cube.rotation.order = 'XYZ';
scene.add(cube);

let angleX = 0;
let angleY = 0;
const wrap = (degrees) => ((degrees % 360) + 360) % 360;

function frame() {
  cube.rotation.set(MathUtils.degToRad(angleX), MathUtils.degToRad(angleY), 0);
  renderer.render(scene, camera);
  angleX = wrap(angleX + spinX);
  angleY = wrap(angleY + spinY);
  requestAnimationFrame(frame);
}

fetch('texture1.bmp', { cache: 'no-store' })
  .then((response) => {
    if (!response.ok) throw new Error(`texture1.bmp: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((buffer) => {
    const { width, height, texels } = decodeBmp(buffer);
    const texture = new DataTexture(texels, width, height, RGBAFormat);
    texture.magFilter = NearestFilter;
    texture.minFilter = NearestFilter;
    texture.generateMipmaps = false;
    // The file's bytes are the colours to show, as the viewer shows them: no conversion.
    texture.colorSpace = SRGBColorSpace;
    texture.needsUpdate = true;
    material.map = texture;
    material.needsUpdate = true;
    requestAnimationFrame(frame);
  })
  .catch((error) => console.error(String(error)));
