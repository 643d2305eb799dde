// The source of a page, as its server sent it, shown as plain text: the
// browser keeps the bytes under the number in the address until this page
// asks for them.
(() => {
  const params = new URLSearchParams(location.search);
  const id = params.get('id') || '';
  const address = params.get('url') || '';
  const shown = document.getElementById('source');
  document.getElementById('address').textContent = address;
  if (address) document.title = 'Nguồn: ' + address;

  // The bytes come a moment after the tab opens.
  let tries = 0;
  const load = () => {
    fetch('/page-source/' + encodeURIComponent(id), {cache: 'no-store'})
      .then((r) => (r.ok ? r.text() : Promise.reject(new Error(String(r.status)))))
      .then((text) => {
        shown.textContent = text;
      })
      .catch(() => {
        if (++tries < 50) {
          setTimeout(load, 100);
        } else {
          shown.textContent = 'Không đọc được nguồn của trang này.';
        }
      });
  };
  load();
})();
