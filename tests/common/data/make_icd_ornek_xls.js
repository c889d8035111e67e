// Writes the small BIFF8 workbook the reader's test opens.
const XLSX = require('xlsx');
const wb = XLSX.utils.book_new();
// FreeXL reads no workbook stream kept in the container's mini-stream (under 4096 bytes):
// the first sheet carries enough notes to keep the stream above that.
const notes = [['Bu sayfa okunmaz']];
for (let i = 1; i <= 300; i++) notes.push(['Not ' + i]);
XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(notes), 'Notlar');
const ws = XLSX.utils.aoa_to_sheet([
  ['kod', 'Aciklama'],
  ['A00', 'Kolera'],
  [530010, 'Sayısal kod'],
  ['Ç01', 'Türkçe ğüşİı'],
  [null, 'Kodsuz satır'],
  [12.5, null],
]);
XLSX.utils.book_append_sheet(wb, ws, 'Sayfa1');
XLSX.writeFile(wb, process.argv[2], { bookType: 'biff8' });
