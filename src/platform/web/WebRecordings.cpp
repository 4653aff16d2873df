// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebRecordings.h"

#include <emscripten/emscripten.h>

namespace platform::web {

namespace {

// Module.escapeRecordings: the database's promise (null when IndexedDB cannot be had) and the queue
// of writes chained on it.
EM_JS(void, web_recordings_start, (const char* name, int keep), {
    var R = Module.escapeRecordings || (Module.escapeRecordings = {});
    if (!R.ready) {
        // Opening ends with the database or null and never rejects, so the writes chained behind
        // it still run and simply pass the null along.
        R.ready = new Promise(function(ok) {
            var request;
            try {
                request = indexedDB.open('escape-recordings', 1);
            } catch (e) {
                console.warn('recordings are not kept: ' + e);
                ok(null);
                return;
            }
            // Runs only when the browser holds no database of this name at version 1. Other stores
            // or indexes need a higher number in the open call, or existing databases keep the old
            // layout.
            request.onupgradeneeded = function() {
                var db = request.result;
                db.createObjectStore('sessions', {keyPath: 'name'});
                // The generated keys grow with each add, and an index returns records of equal
                // session in key order, so pieces are read back in the order they were appended.
                db.createObjectStore('pieces', {autoIncrement: true}).createIndex('session', 'session');
            };
            request.onsuccess = function() { ok(request.result); };
            request.onerror = function() {
                console.warn('recordings are not kept: ' + request.error);
                ok(null);
            };
        });
        R.queue = R.ready;
        // Each write starts once the transaction before it has completed or failed, and hands the
        // database on to the next. The work function must make its requests at once or from their
        // callbacks, because an idle transaction commits by itself.
        R.write = function(stores, work) {
            R.queue = R.queue.then(function(db) {
                if (!db) return db;
                return new Promise(function(ok) {
                    var tx;
                    try {
                        tx = db.transaction(stores, 'readwrite');
                        work(tx);
                    } catch (e) {
                        console.warn('a piece of the recording was not kept: ' + e);
                        ok(db);
                        return;
                    }
                    tx.oncomplete = function() { ok(db); };
                    tx.onerror = tx.onabort = function() {
                        console.warn('a piece of the recording was not kept: ' + tx.error);
                        ok(db);
                    };
                });
            });
        };
        // Reading waits behind the writes queued so far, so it sees every piece appended before
        // the call. A session without pieces gives an empty text; null means no database or a
        // failed read.
        Module.escapeRecordingText = function(session) {
            return R.queue.then(function(db) {
                if (!db) return null;
                return new Promise(function(ok) {
                    var get = db.transaction('pieces').objectStore('pieces').index('session').getAll(session);
                    get.onsuccess = function() { ok(get.result.map(function(p) { return p.text; }).join("")); };
                    get.onerror = function() { ok(null); };
                });
            });
        };
    }
    var session = UTF8ToString(name);
    R.write(['sessions', 'pieces'], function(tx) {
        var sessions = tx.objectStore('sessions');
        var pieces = tx.objectStore('pieces');
        sessions.put({name: session});
        sessions.getAllKeys().onsuccess = function(e) {
            // With keep 3 and five names, the first two in sorted order go. With two names,
            // Math.max turns -1 into 0; slice(0, -1) would remove a session that should stay. The
            // session just put is counted too.
            var names = e.target.result.slice().sort();
            names.slice(0, Math.max(0, names.length - keep)).forEach(function(old) {
                sessions.delete(old);
                // The key cursor visits this session's pieces one by one without loading their
                // texts. It shares the transaction with the session's own deletion, so both happen
                // or neither does.
                pieces.index('session').openKeyCursor(IDBKeyRange.only(old)).onsuccess = function(c) {
                    var cursor = c.target.result;
                    if (!cursor) return;
                    pieces.delete(cursor.primaryKey);
                    cursor.continue();
                };
            });
        };
    });
});

// Both strings are decoded before the write is queued, since the C++ buffers may be gone when it
// runs. Does nothing until a session has been started.
EM_JS(void, web_recordings_append, (const char* name, const char* text, int size), {
    var R = Module.escapeRecordings;
    if (!R) return;
    var session = UTF8ToString(name);
    var piece = UTF8ToString(text, size);
    R.write(['pieces'], function(tx) { tx.objectStore('pieces').add({session: session, text: piece}); });
});

EM_JS(void, web_recordings_download, (const char* name, const char* text, int size), {
    var blob = new Blob([UTF8ToString(text, size)], {type: 'text/plain'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});

}  // namespace

void WebRecordings::startSession(const std::string& name, int keep) {
    web_recordings_start(name.c_str(), keep);
}

// Each piece is decoded by itself, so it must end on a whole UTF-8 character.
void WebRecordings::append(const std::string& name, std::string_view text) {
    const std::string piece(text);
    web_recordings_append(name.c_str(), piece.c_str(), static_cast<int>(piece.size()));
}

void WebRecordings::download(const std::string& fileName, std::string_view text) {
    const std::string body(text);
    web_recordings_download(fileName.c_str(), body.c_str(), static_cast<int>(body.size()));
}

}  // namespace platform::web
#endif
