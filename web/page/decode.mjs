// d88cut's output as a console shows it: its own open-failure message is
// Shift_JIS, every other line UTF-8.

export function decodeOutput(bytes) {
  const utf8 = new TextDecoder('utf-8', {fatal: true});
  const shiftJis = new TextDecoder('shift_jis');
  let text = '';
  let start = 0;
  while (start < bytes.length) {
    let end = bytes.indexOf(0x0a, start);
    end = end < 0 ? bytes.length : end + 1;
    const line = bytes.subarray(start, end);
    try {
      text += utf8.decode(line);
    } catch (error) {
      text += shiftJis.decode(line);
    }
    start = end;
  }
  return text;
}
