// The settings the faithfulness run compares, each reached from the start picture by `keys`
// and left by `undo`. Key names are the browser's; faithfulness_desktop.py maps them for X.
const repeat = (key, n) => Array(n).fill(key);

export const SETTINGS = [
  { name: 'nearest', keys: [], undo: [] },
  { name: 'linear', keys: ['F2'], undo: ['F2', 'F2'] },
  { name: 'mipmapped', keys: ['F2', 'F2'], undo: ['F2'] },
  { name: 'lit', keys: ['F1'], undo: ['F1'] },
  { name: 'blended', keys: ['F3'], undo: ['F3'] },
  { name: 'nearest-far', keys: repeat('PageDown', 250), undo: [] },
  { name: 'mipmapped-far', keys: ['F2', 'F2'], undo: ['F2'] },
];
